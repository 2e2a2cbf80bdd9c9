/*
 * Builds the built-in user guide as plain data: an ordered list of titled topics, each a run of
 * text lines tagged with a style. A topic is written as a chain of calls on a temporary Topic,
 * which collects lines in call order, and a local lambda then copies them into the list under the
 * topic's title. No widget, file or setting is touched, so a style is just a tag whose look is
 * left to whatever displays it. Apart from the shared product and contact constants the wording is
 * fixed, so a change to a button, status, role or folder in the program must be repeated here by
 * hand.
 */
#include "ui/help/help_topics.h"

namespace bunkhold::ui::help {

namespace {

// Small builders so each topic reads like the page it becomes.
struct Topic {
    // Lines in reading order. Builders append and never reorder or remove, so the order of the
    // calls is the order on the page. Public because the lambda in build_topics() copies it out.
    std::vector<HelpLine> lines;
    // Returns the same Topic by reference, which is what lets calls chain. A chain that starts at
    // Topic() refers to a temporary living until the end of the full statement, so pass the result
    // on at once; a reference kept past the semicolon would dangle.
    Topic& h1(const QString& t) { return add(t, Style::H1); }
    Topic& h2(const QString& t) { return add(t, Style::H2); }
    Topic& p(const QString& t) { return add(t, Style::Plain); }
    // The bullet becomes part of the stored text, not just of the style, so b("Save.") stores "•
    // Save.". Topic text must not bring its own bullet or it would appear twice.
    Topic& b(const QString& t) { return add("• " + t, Style::Bullet); }
    // Adds no number: callers type "1. ", "2. " themselves, so inserting a step means renumbering
    // those after it. Unnumbered text works too, as the folder paths under "Backup & Data Safety"
    // show.
    Topic& step(const QString& t) { return add(t, Style::Step); }
    // The bulb lies outside the basic Unicode plane and takes two QChars, so with its space this
    // prefix shifts the text by three positions, while the bullet prefix shifts it by two. Code
    // that computes offsets into a line has to count in QChars, not in visible characters.
    Topic& note(const QString& t) { return add("💡 " + t, Style::Note); }
    Topic& warn(const QString& t) { return add("⚠ " + t, Style::Warn); }
    Topic& muted(const QString& t) { return add(t, Style::Muted); }
    // A blank line is an ordinary Plain line with empty text, so code that walks the lines must
    // accept empty strings.
    Topic& gap() { return add("", Style::Plain); }

private:
    // The one place where lines are added; the public builders differ only in the style and prefix
    // they hand over. A new kind of line needs a Style value and a one-line builder on top of
    // this.
    Topic& add(const QString& t, Style s) {
        // The braces fill a HelpLine by position, text first and style second, so this line
        // depends on that order.
        lines.push_back({t, s});
        return *this;
    }
};

}  // namespace

// Makes a new list on every call and keeps nothing between calls, so a caller that needs the
// topics repeatedly should hold on to the result. The order of the add() calls below is the order
// of the returned list.
HelpTopics build_topics() {
    HelpTopics topics;
    // Takes the Topic by const reference and copies its lines, so the temporary may die as soon as
    // the call ends. Titles are not checked for duplicates: reusing one appends a second entry and
    // replaces nothing. The title is also separate from the h1 heading, for example "Dashboard"
    // against "Dashboard overview", and changing one leaves the other alone.
    auto add = [&topics](const QString& title, const Topic& t) { topics.emplace_back(title, t.lines); };

    // Adjacent string literals are joined before they become a QString, so every piece that breaks
    // inside a sentence must end in a space, as in "the rooms " "and " "beds"; without it the
    // words run together. The name Bunkhold in the paragraph is typed out, so changing PRODUCT
    // alters the heading but not this text.
    add("Welcome",
        Topic()
            .h1("Welcome to " + PRODUCT)
            .muted("Developer: " + COMPANY)
            .muted("Website: " + WEBSITE + "    |    Email: " + EMAIL)
            .muted("Effective: " + EFFECTIVE)
            .gap()
            .p("Bunkhold keeps everything a student hostel needs in one place on this computer: the rooms "
               "and "
               "beds, the students with their photos and documents, bookings and allocations, the fees each "
               "stay "
               "accrues, payments with receipts and invoices, extra charges, expenses, reports and the "
               "activity "
               "log. It works without an internet connection.")
            .gap()
            .h2("How to use this Help page")
            .b("Pick a topic in the sidebar on the left to read about it.")
            .b("Type a word in the search box above the text to find it in the current topic; every match is "
               "shown in yellow, and the search stays in force when you pick another topic.")
            .b("Each topic tells where its feature lives, what its buttons do and the steps to follow.")
            .gap()
            .note("The sidebar's \"Dashboard\" entry always leads you back to the home screen."));

    // Steps 1 to 3 are the three screens the lead sentence promises, while 4 and 5 are work done
    // after the login. Keep that count in line with the steps. Rooms with beds come before
    // students because an allocation needs a bed to point to.
    add("Getting Started",
        Topic()
            .h1("First-time setup")
            .p("The first start walks you through three screens, one after the other:")
            .step("1. Register the first administrator: a username, a password, an e-mail address and a "
                  "recovery "
                  "word, then accept the policies.")
            .step("2. Register the hostel: its name, type, owner, contact details, address and country. The "
                  "country sets the currency that every amount is shown in.")
            .step("3. Log in with the administrator's username and password.")
            .step(
                "4. Check the room types and meal plans (a set of defaults is already there), then add your "
                "rooms with their beds under \"Rooms\".")
            .step("5. Now add students and allocate them to beds.")
            .gap()
            .note("Forgot a password? The login screen's password recovery resets it with the account's "
                  "recovery "
                  "word."));

    // The three bullets form one sentence, with semicolons after the first two and a full stop
    // after the last. A bullet added at the end has to move that full stop.
    add("Dashboard",
        Topic()
            .h1("Dashboard overview")
            .p("The dashboard is the first page after every login. It shows the hostel at a glance:")
            .b("figures such as students, rooms, occupied and available beds, and the money received and "
               "owed;")
            .b("charts of bed occupancy and payments;")
            .b("alerts and the most recent activity.")
            .gap()
            .p("The sidebar on the left leads to every page your role may open. \"☰ Main Menu\" folds the "
               "sidebar down to its icons and opens it again.")
            .note("The figures are read each time the dashboard is opened; click \"Dashboard\" to refresh "
                  "them."));

    // The student status starts as "Inactive" here and becomes "Active" in the "Allocation" topic,
    // so the two texts must use the same names. The Students folder is also given under "Backup &
    // Data Safety" and in "FAQ"; moving it means editing all three.
    add("Students",
        Topic()
            .h1("Managing students")
            .p("The \"Students\" page lists every student with a search box above the list.")
            .h2("Adding a student")
            .step(
                "1. Click Add and fill in the personal details: name, father's name, gender, date of birth, "
                "national ID, contact details, college and the emergency contact.")
            .step("2. Choose a photo and the documents you hold (ID card, admission letter and the like).")
            .step("3. Save. The student starts as \"Inactive\" until a bed is booked or allocated.")
            .h2("Editing and finding students")
            .b("Select a student and click Edit to change the details, photo or documents.")
            .b("Type part of a name, phone or ID number in the search box to narrow the list.")
            .b("Photos and documents are kept in Documents/Bunkhold/Students/, one folder per student named "
               "by "
               "the full name and the national ID.")
            .gap()
            .warn("Fields marked with * are required; fill them before saving."));

    // Titles and text are stored unescaped, so the "&" here is a literal character and a display
    // that reads markup has to escape it first. The four bed statuses named below recur in the
    // booking, allocation and troubleshooting topics, and the colours recur in "Room
    // Visualization", so change them together.
    add("Rooms & Beds",
        Topic()
            .h1("Rooms, Bed types and Beds")
            .p("The \"Rooms\" section has a tab for each part of the room catalogue.")
            .b("Room types: each type has a daily and a monthly price, used as the rent of a stay.")
            .b("Rooms: a room number, its room type and the number of beds; the beds are numbered from 1.")
            .b("Bed status: \"Available\" (free), \"Booked\" (held for a booking), \"Occupied\" (a student "
               "lives "
               "there) and \"Out of Order\" (not in use).")
            .b("On the room overview free beds are green, occupied beds red and beds out of order grey.")
            .gap()
            .note("A room type that rooms still use cannot be deleted, nor a room with an occupied bed."));

    // The closing reference to "Quick Booking" is plain text that repeats that topic's title.
    // Nothing ties the two together, so renaming the topic leaves the old name standing here.
    add("Booking",
        Topic()
            .h1("Bookings: holding a bed before check-in")
            .p("A booking holds a bed for a student who arrives later. While the booking is \"Active\" the "
               "bed "
               "shows as \"Booked\" and cannot be given to anyone else.")
            .b("The \"Bookings\" page lists the bookings with their status, dates, amounts and token.")
            .b("\"Allocate Now\" turns an active booking into an allocation when the student arrives.")
            .b("A booking can be cancelled, and its advance refunded, from the same page.")
            .gap()
            .note("Walk-in guests without a student record are booked with a token; see \"Quick Booking\"."));

    // Follows on from "Booking": when the held bed is allocated, the bed goes from "Booked" to
    // "Occupied", the booking from "Active" to "Allocated" and the student to "Active". The
    // closing warning is a date limit: if another booking holds the bed from the 10th, the
    // expected check-out must fall before the 10th.
    add("Allocation",
        Topic()
            .h1("Allocating a room/bed")
            .p("An allocation places a student on a bed.")
            .step("1. Open the allocation form and pick the student.")
            .step("2. Choose the room type, the room and a free bed.")
            .step("3. Choose the meal plan and the payment cycle (\"Monthly\" or \"Daily\"), check the rent "
                  "and "
                  "the security deposit, and tick any extra charges.")
            .step("4. Save.")
            .h2("What an allocation changes")
            .b("The bed becomes \"Occupied\" and the student \"Active\".")
            .b("A booking that held the bed for this student becomes \"Allocated\".")
            .b("The first fee row, rent and security deposit with the meal price, is written for payment.")
            .gap()
            .warn("A bed that another booking holds later on limits the expected check-out date: the stay "
                  "must end "
                  "before that booking begins."));

    // Settling what is owed comes before the confirmation, since step 3 is the one that releases
    // the bed and marks the student as checked out.
    add("Checkout",
        Topic()
            .h1("Checking a student out")
            .step("1. Open \"Checkout\" and find the student's active allocation.")
            .step("2. Review what is still owed, settle it and note any remarks.")
            .step("3. Confirm the check-out.")
            .p("The bed is released and becomes available again, the student is marked as checked out, and "
               "the "
               "allocation with its payments stays on record for history and reports.")
            .gap()
            .note("Students who have left are listed on the \"Checked Out Students\" tab of the check-out "
                  "section."));

    // Invoice numbers go by fee row, not by payment action: three rows selected and paid together
    // get three numbers. The warning is placed last because the text offers no way to undo a
    // payment.
    add("Payments & Invoices",
        Topic()
            .h1("Payments and Invoices")
            .step("1. On \"Payments\" select the student; the unpaid fee rows of the allocation are listed.")
            .step("2. Select one or more rows, choose the payment method and any discount, and pay. Each "
                  "paid row "
                  "gets its own invoice number.")
            .step("3. \"Generate Receipt\" draws the receipt as a PDF; \"Preview Receipt\" or a double-click "
                  "on a "
                  "receipt opens it.")
            .p("The \"Invoices\" page lists every payment with its invoice number and opens or redraws its "
               "receipt.")
            .gap()
            .warn("Check the amount and the selected rows before you pay: a payment cannot be taken back in "
                  "the "
                  "program."));

    // The price rule in numbers: on the daily cycle a plan priced 5 adds 5 × 10 = 50 to a ten-day
    // stay, while "None" at price 0 adds 0 × 10 = 0. That is why a stay without meals can still
    // have a plan chosen.
    add("Meals", Topic()
                     .h1("Meal plans")
                     .p("The \"Meal Plans\" page keeps the meal plans with their price. The plan \"None\" at "
                        "price 0 is for "
                        "stays without meals.")
                     .b("Add, edit or delete a plan with the buttons above the list.")
                     .b("The allocation form offers every plan; its price is added to the rent, and on the "
                        "daily cycle it "
                        "counts once per day of the stay.")
                     .gap()
                     .note("Changing a plan's price affects new allocations only."));

    // The role note has to agree with "User Roles & Access Control", which lists Expenses among
    // the Manager's additions and leaves it out of the Staff line.
    add("Expenses",
        Topic()
            .h1("Expense tracking")
            .p("The \"Expenses\" page records what the hostel spends: the type, the category, a description, "
               "the "
               "price and the date of each expense.")
            .b("Add an expense as soon as it is paid, so the totals stay current.")
            .b("Search the list by type, category, description, price or date, and edit or delete a wrong "
               "entry.")
            .b("The expenses appear in the financial reports.")
            .gap()
            .note("Only the roles \"Admin\" and \"Manager\" open the expenses page."));

    // The report folder is repeated in "FAQ", and the Admin-only remark matches the Admin line of
    // the roles topic; edit them together.
    add("Reports", Topic()
                       .h1("Reports")
                       .p("The \"Reports\" section (Admin only) has two tabs:")
                       .b("\"Report & Analysis\" shows figures and charts on screen.")
                       .b("\"Generate Report\" writes a report file: choose the report type, the date range "
                          "and the level of "
                          "detail, then generate it as PDF or CSV.")
                       .p("Report files are saved in Documents/Bunkhold/BunkholdReports/ and listed in the "
                          "section, from "
                          "where they can be opened.")
                       .gap()
                       .note("Reports read the data as it is when they are generated."));

    // Quoted button names include their icons so that readers can match them with what they see on
    // screen. The retention bullet points to the System Settings tab, where the "Settings" topic
    // lists log retention.
    add("Activity Logs",
        Topic()
            .h1("Activity logs")
            .p("Every page opening, search and action is recorded in the activity log with the user, the "
               "action, "
               "details and the time.")
            .b("Open \"Logs\" (Admin only) to read it, newest first.")
            .b("Filter by user, by action and by time range (today, the last 7 or 30 days, or your own "
               "range), "
               "then click \"🔍 Apply\".")
            .b("\"📥 Export to CSV\" saves the entries shown to a file.")
            .b("Entries older than the log retention (Settings → System Settings) are removed automatically.")
            .gap()
            .note("Log entries cannot be edited in the program."));

    // One bullet for each of the four tabs, so the number in the lead sentence changes when a tab
    // is added or dropped. The tab icon is typed in the text and follows the added bullet, giving
    // "• 🏢 General Settings: ...".
    add("Settings",
        Topic()
            .h1("Settings (Admin only)")
            .p("The \"Settings\" page has four tabs:")
            .b("🏢 General Settings: the hostel's details and the country, which sets the currency.")
            .b("👥 User Management: change your own password, and add, edit or delete user accounts.")
            .b("⚙️ System Settings: database figures, automatic backup on exit, log and backup retention, "
               "the "
               "backup folder, and maintenance tools.")
            .b("💾 Backup & Restore: make a backup now, see the backup history and restore a backup.")
            .gap()
            .warn("Only the role \"Admin\" opens Settings; other roles see \"Access Restricted\"."));

    // The paths use step() without numbers, which sets them apart from the bulleted habits further
    // down and leaves them free of any prefix. They are relative to the home folder, as the
    // sentence before them says, so no user-specific path appears.
    add("Backup & Data Safety",
        Topic()
            .h1("Keep your data safe")
            .p("All data lives on this computer, under your home folder:")
            .step("Documents/Bunkhold/database/bunkhold.db")
            .step("Documents/Bunkhold/database/bunkhold_logs.db")
            .step("Documents/Bunkhold/Students/ (photos & documents)")
            .h2("Good habits")
            .b("Make a backup from Settings → Backup & Restore before large changes.")
            .b("Turn on \"Auto Backup on Exit\" so a copy is made every time the program closes.")
            .b("Copy the backup folder to a USB drive or another computer from time to time.")
            .b("A restore first checks the backup and keeps the current database until the copy is in place; "
               "afterwards you log in again.")
            .gap()
            .warn("Deleting the database file erases everything that no backup holds."));

    // One token can cover several beds, but fulfilling it works per guest: a token for three
    // guests ends as three students, each with an allocation of their own.
    add("Quick Booking",
        Topic()
            .h1("Quick Booking")
            .p("A quick booking holds one or more beds at once for a walk-in guest, with a numbered token.")
            .step("1. Choose the beds, type the guest's name, ID and phone, and the advance taken.")
            .step("2. Save: the beds become \"Booked\" and the token is shown.")
            .step("3. When the guests move in, fulfil the token: each guest becomes a student with an "
                  "allocation.")
            .gap()
            .note("The token length and the default advance are set on the bookings page's Settings tab."));

    // Covers allocations that already exist, while "Allocation" covers making one. Since one title
    // begins with the whole of the other, a lookup by title has to compare the full string; a
    // prefix match could open the wrong topic.
    add("Allocation Management", Topic()
                                     .h1("Allocation Management")
                                     .p("The \"Allocations\" section lists every allocation.")
                                     .b("Search by student, room or status to find an allocation.")
                                     .b("Open an allocation to see its details: student, room and bed, meal "
                                        "plan, dates, rent, deposit "
                                        "and payments.")
                                     .b("An active allocation can be edited: change the room, bed, meal plan "
                                        "or dates; a change in rent "
                                        "is settled with an adjustment.")
                                     .gap()
                                     .note("Checked-out allocations stay in the list for history."));

    // Adds a fourth look to the three colours given under "Rooms & Beds": a mark for beds held by
    // a booking or a token. The click actions depend on the state of the bed, for instance
    // allocating a free one or fulfilling a booking on a held one.
    add("Room Visualization",
        Topic()
            .h1("Room Visualization")
            .p("The rooms-and-beds overview shows every room as a card with its beds as coloured tiles: "
               "green "
               "for free, red for occupied, grey for out of order, and marked when a booking or token holds "
               "the "
               "bed.")
            .b("Filter the rooms (all, available only, occupied, out of order) or search by room number, "
               "student "
               "or token.")
            .b("Click a bed to see its details in the panel at the right and act on it: allocate or book a "
               "free "
               "bed, fulfil a booking, open the student's file, or take a bed out of service and back.")
            .gap()
            .note("The overview is redrawn after every action, so it always shows the current state."));

    // The bullets follow the order in which the data comes about: a type is defined, assigned to
    // an allocation, billed month by month and then paid. For a per-unit type the bill depends on
    // usage, so 40 units at a price of 2 come to 80.
    add("Charges (Additional Fees)",
        Topic()
            .h1("Additional Charges (WiFi, Electricity, etc.)")
            .p("The \"Charges\" page handles fees beyond the rent.")
            .b("Charge types: a name, a fixed amount or a price per unit (such as per unit of electricity), "
               "and "
               "whether bills are made automatically.")
            .b("Student charges: the charge types assigned to an allocation, with their own amount.")
            .b("Bills: each month's bill of an assigned charge; per-unit charges take the units used.")
            .b("Charge payments: pay one or more bills, each with its own invoice number and receipt.")
            .gap()
            .note("Receipts of rent and of charges share one layout everywhere in the program."));

    // The roles build on each other: the Manager's "daily work" is what the Staff line spells out,
    // with Charges, Expenses and Policies on top. Role remarks are repeated in "Expenses",
    // "Reports", "Activity Logs" and "Settings", so a change of access rights touches those topics
    // as well.
    add("User Roles & Access Control",
        Topic()
            .h1("User roles")
            .b("Admin: every page, including Reports, Settings, Help and Logs.")
            .b("Manager: the daily work plus Charges, Expenses and Policies.")
            .b("Staff: students, rooms, meal plans, allocations, bookings, payments, invoices and check-out.")
            .p("Give each person an account of their own, so the activity log shows who did what. Accounts "
               "are "
               "managed in Settings → User Management.")
            .gap()
            .warn("Pages outside a role show \"Access Restricted\"; ask an administrator if you need one."));

    // The closing lines take their values from the same constants as "Welcome", so the two topics
    // cannot drift apart on the website or the effective date.
    add("Policies & About",
        Topic()
            .h1("Policies and About")
            .p("\"About\" describes the program and its maker. \"Policies\" shows the terms of use and the "
               "privacy policy that every user accepts at the first login.")
            .gap()
            .muted("Product: " + PRODUCT)
            .muted("Developer: " + COMPANY)
            .muted("Website: " + WEBSITE)
            .muted("Effective: " + EFFECTIVE));

    // Grouped by how often a task is due, with each h2 opening a group that runs to the next h2. A
    // new tip goes under its interval, not at the end, where it would count as monthly.
    add("Tips & Best Practices",
        Topic()
            .h1("Daily / weekly tips")
            .h2("Every day")
            .b("Record payments and expenses as soon as they happen.")
            .b("Check students out on the day they leave, so their beds are free again.")
            .h2("Every week")
            .b("Make a backup and copy it to another drive.")
            .b("Look over the unpaid fees on the dashboard.")
            .h2("Every month")
            .b("Read the activity log for anything unexpected.")
            .b("Generate the month's financial report.")
            .gap()
            .note("A few minutes of routine saves hours of searching later."));

    // Each h2 is a symptom and the p right after it is the answer. Only their order links them, so
    // move or insert them as a pair. A bed that stays "Booked" gets two remedies because either a
    // leftover booking or token or a check-out not yet done may be the reason.
    add("Troubleshooting",
        Topic()
            .h1("Troubleshooting")
            .h2("I cannot log in")
            .p("Usernames and passwords are case-sensitive. Use the password recovery on the login screen "
               "with your "
               "recovery word, or ask an administrator to set a new password.")
            .h2("Settings shows \"Access Restricted\"")
            .p("Only the role \"Admin\" opens Settings. A change of role takes effect at the next login.")
            .h2("A bed is still \"Booked\" after its student left")
            .p("Cancel the booking or token that holds it on the bookings page, or check the student out.")
            .h2("The program is slow")
            .p("Use Settings → System Settings → \"Optimize Database\" and \"Purge Old Logs\".")
            .h2("Printing reports and receipts")
            .p("Receipts and reports are PDF files; open them and print from your PDF viewer.")
            .gap()
            .note("If a problem stays, see \"Contact Support\"."));

    // Question and answer are paired by order here too, and the "Q. " is typed by hand because
    // h2() adds no prefix. Several answers shorten what other topics explain, including both
    // folder paths, so check them whenever those topics change.
    add("FAQ",
        Topic()
            .h1("Frequently asked questions")
            .h2("Q. Does it work without the internet?")
            .p("Yes. Everything is stored on this computer.")
            .h2("Q. Can several people use it?")
            .p("Yes, each with an account of their own, one at a time on this computer.")
            .h2("Q. Can I change an allocation?")
            .p("Yes, an active allocation can be edited from the allocations section or the student's file.")
            .h2("Q. Where are the photos stored?")
            .p("In Documents/Bunkhold/Students/, one folder per student.")
            .h2("Q. Where do report files go?")
            .p("To Documents/Bunkhold/BunkholdReports/.")
            .h2("Q. How do I change the hostel's details?")
            .p("In Settings → General Settings; save to apply."));

    // Text only: nothing here binds a key, so a shortcut changed in the program stays wrong on
    // this page until it is edited.
    add("Keyboard Shortcuts", Topic()
                                  .h1("Keyboard shortcuts")
                                  .b("F11: switch full-screen mode on or off.")
                                  .b("Esc: leave full-screen mode.")
                                  .b("Ctrl + Q: close the program (you are asked first while logged in).")
                                  .gap()
                                  .note("These keys work on every screen of the program."));

    // The contact details come from constants, and each joined text starts with literal + constant
    // so that the + builds a QString; two literals side by side with a + between them would not
    // compile. The sign-off uses muted(), which adds no prefix, so its dash is typed in the text.
    add("Contact Support", Topic()
                               .h1("Contact support")
                               .b("📧 Email: " + EMAIL)
                               .b("📞 Phone: " + PHONE)
                               .b("🌐 Website: " + WEBSITE)
                               .b("👨‍💻 Developer: " + COMPANY)
                               .gap()
                               .p("When you write to us, please include:")
                               .b("a description of the problem;")
                               .b("the steps that lead to it;")
                               .b("a screenshot;")
                               .b("the program's version and your operating system.")
                               .gap()
                               .note("This helps us find and fix the problem quickly.")
                               .gap()
                               .h2("Thank you for using Bunkhold!")
                               .muted("— The " + COMPANY + " Team"));

    // The lambda's reference to topics is no longer used at this point, and returning the local by
    // name moves it or builds it in place, so the finished list is not copied.
    return topics;
}

}  // namespace bunkhold::ui::help
