/*
 * Builds the two long fixed texts of the program, the policies and the about text, as lists of
 * lines that are joined with newlines at the end. The shared helper section() starts each titled
 * part, so both texts have the same spacing and rule. The names, version and contact details come
 * from the constants in the header, and a change there reaches both texts at the next call.
 */
#include "ui/help/product_info.h"

#include <QStringList>

namespace bunkhold::ui {

// The rule is one character repeated 44 times, so its length is fixed and does not follow the
// width of the view. The character is given by its code point.
QString section_rule() {
    return QString(44, QChar(0x2500));
}

namespace {
// An empty line, the rule, an empty line, the heading, an empty line.
void section(QStringList& lines, const QString& heading) {
    // Adds five entries to the list. The leading and trailing empty ones set the spacing, so the
    // lines before a section need no empty line at their end, and those after it none at their
    // start.
    lines << "" << section_rule() << "" << heading << "";
}

// Puts a label and its target in Markdown link form: link("Help", "page") gives "[Help](page)".
// Neither part is escaped, so a label must not contain a square bracket, nor a target a round one.
QString link(const QString& label, const QString& target) {
    return "[" + label + "](" + target + ")";
}
}  // namespace

QString policy_text() {
    // Both links are built once and used twice, in the opening lines and in the contact lines at
    // the end.
    const QString site = link("quenmark.example", WEBSITE);
    const QString mail = link(EMAIL, "mailto:" + EMAIL);
    QStringList l;
    // The + operator binds tighter than <<, so each label and its value are joined first and enter
    // the list as one line. The effective date is written out here, not taken from a constant, so
    // new terms need this line changed too.
    l << "" << PRODUCT.toUpper() << "Policies, Terms & Agreements"
      << ""
      << "Developer: " + MAKER << "Website: " + site << "Email: " + mail << "Effective Date: April 2026";

    section(l, "TERMS & CONDITIONS");
    // Adjacent string literals merge into one, so this sentence is a single entry and a single
    // line of the text. Breaking it on screen is left to the widget that shows it.
    l << "By installing or using this software you agree to be bound by these terms. If you do not agree, "
         "do not use the software."
      << ""
      << "User Responsibility:"
      << "* You are responsible for the data you enter and for keeping it accurate."
      << "* You are responsible for making and keeping your own backups."
      << "* You must use the software only for lawful purposes."
      << ""
      << "No Warranty:"
      << "* The software is provided \"as is\", without warranties of any kind, express or implied."
      << ""
      << "Limitation of Liability:"
      << "* " + MAKER +
             " is not liable for any loss of data, financial loss or other damages arising from the "
             "use of the software or from the inability to use it."
      << ""
      << "Governing Law:"
      << "* These terms are governed by the laws of Pakistan.";

    section(l, "PRIVACY POLICY");
    l << "Local Data Collection:"
      << "* All data is stored locally on your device, including:"
      << "* Student records: name, national identity number and contact details."
      << "* Room, payment and hostel data."
      << "* User accounts and activity logs."
      << ""
      << "Purpose of Data Collection:"
      << "* Hostel management operations."
      << "* Reporting and invoice generation."
      << ""
      << "Data Sharing:"
      << "* Your data is not sold or shared with anyone, except where the law requires it."
      << ""
      << "Security Measures:"
      << "* Data is stored locally on your device."
      << "* Users are responsible for keeping their own backups."
      << ""
      << "Data Retention:"
      << "* Local data is kept until the user deletes it.";

    section(l, "SECURITY POLICY");
    l << "User Security:"
      << "* Each user has a unique user account."
      << "* Access is controlled by user roles."
      << "* User activity is recorded in activity logs."
      << ""
      << "User Responsibilities:"
      << "* Keep your login credentials confidential."
      << "* Keep the system and the device it runs on secure.";

    section(l, "ACCEPTABLE USE POLICY");
    l << "Permitted Use:"
      << "* Hostel management operations."
      << "* Managing records, payments and reports."
      << ""
      << "Prohibited Activities:"
      << "* Unauthorised access to data."
      << "* Entering false or fraudulent information."
      << "* Security attacks of any kind, such as SQL injection."
      << "* Any unlawful activity."
      << ""
      << "Data Responsibility:"
      << "* Keep student data confidential and report any data breach at once."
      << ""
      << "Violations may result in:"
      << "* Legal action where applicable.";

    section(l, "FINAL ACKNOWLEDGMENT");
    l << "By installing or using this software, you acknowledge that you have read, understood and agreed to "
         "all of the terms, policies and agreements above."
      << ""
      << "Contact Information:"
      << "* Email: " + mail << "* Website: " + site << ""
      << "© 2026 " + MAKER + ". All rights reserved.";
    // Newlines go between entries only: an empty entry in the middle gives an empty line, and the
    // text does not end with a newline.
    return l.join('\n');
}

// Works like policy_text(), but writes the site and mail address as they are, without link(), and
// starts its list items with a hyphen.
QString about_text() {
    QStringList l;
    l << "" << PRODUCT << "About & Developer Information"
      << ""
      << "Developer: " + DEVELOPER << "Website: " + WEBSITE << "Email: " + EMAIL << "Phone: " + PHONE
      << "Version: " + VERSION;

    section(l, "ABOUT THE SOFTWARE");
    l << PRODUCT + " is a modern desktop application designed to simplify and automate hostel operations."
      << ""
      << "It helps manage:"
      << "- Student records"
      << "- Room and bed allocation"
      << "- Fees and payments"
      << "- Check-ins and checkouts"
      << ""
      << "Built for performance, simplicity, and real-world hostel needs.";

    section(l, "KEY FEATURES");
    l << "- Complete Student Management"
      << "- Room & Bed Allocation"
      << "- Local Database (Offline First)"
      << "- Activity Logs"
      << "- Clean and Simple Interface";

    section(l, "DEVELOPER INFORMATION");
    l << "This software is made by the Bunkhold Team at " + MAKER + ". " + MAKER +
             " maintains it and provides its updates and support."
      << ""
      << "Focus:"
      << "- Practical software solutions"
      << "- Simple and efficient user experience";

    section(l, "TECHNOLOGY STACK");
    l << "- Qt 6 (C++ desktop user interface)"
      << "- SQLite Database"
      << ""
      << "Designed for secure and offline-first operation.";

    section(l, "VERSION INFORMATION");
    l << "Current Version: " + VERSION << ""
      << "Highlights:"
      << "- Full Bunkhold functionality"
      << "- Optimized UI and performance"
      << ""
      << "Planned:"
      << "- Mobile support"
      << "- Advanced reports";

    section(l, "CONTACT & SUPPORT");
    l << "Email: " + EMAIL << "Website: " + WEBSITE << ""
      << "For:"
      << "- Support"
      << "- Bug reports"
      << "- Feature requests"
      << "- Business inquiries";
    return l.join('\n');
}

}  // namespace bunkhold::ui
