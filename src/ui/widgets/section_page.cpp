/*
 * Builds a bar of tab buttons over a content frame and swaps the one sub-page shown in that frame.
 * A click runs the tab's own handler inside guarded(), and it is that handler which brings in a
 * page and marks the button; nothing here ties a button to a page. current_ holds the page shown
 * and stays null from the moment the old page is let go until the new one is in place.
 */
#include "ui/widgets/section_page.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {

const char* const BAR_COLOR = theme::TITLE_TEXT;
const char* const ACTIVE_COLOR = theme::TAB_ACTIVE;

QString tab_style(bool active) {
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %4; border: none; padding: 10px 20px; }"
               "QPushButton:pressed { background-color: %2; color: %4; }"
               // A tab the role may not open reads greyed out, not like one that does nothing.
               "QPushButton:disabled { color: %3; }")
        .arg(active ? ACTIVE_COLOR : BAR_COLOR, ACTIVE_COLOR, theme::MUTED, theme::ON_FILL);
}

}  // namespace

SectionPage::SectionPage(QWidget* parent, const QString& username) : QFrame(parent), username_(username) {
    fill_background(this, theme::BACKGROUND);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    bar_ = new QFrame(this);
    bar_->setObjectName("tabBar");
    fill_background(bar_, BAR_COLOR);
    bar_layout_ = new QHBoxLayout(bar_);
    bar_layout_->setContentsMargins(0, 0, 0, 0);
    bar_layout_->setSpacing(0);
    // The stretch goes in first and stays last, which packs the tabs to the left.
    bar_layout_->addStretch();
    layout->addWidget(bar_);

    content_ = new QFrame(this);
    content_->setObjectName("contentFrame");
    fill_background(content_, theme::BACKGROUND);
    content_layout_ = new QVBoxLayout(content_);
    content_layout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_, 1);
}

QPushButton* SectionPage::add_tab(const QString& text, const QString& object_name,
                                  std::function<void()> on_click) {
    auto* button = new QPushButton(text, bar_);
    button->setObjectName(object_name);
    button->setFont(platform::font("Arial", 12, true));
    button->setStyleSheet(tab_style(false));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this,
            [this, on_click = std::move(on_click)] { guarded(this, QStringLiteral("Error"), on_click); });
    // The index is the count of tabs already added: the first goes to 0, the second to 1, each
    // before the stretch. It must be read before the push_back below.
    bar_layout_->insertWidget(int(tabs_.size()), button);
    tabs_.push_back(button);
    return button;
}

void SectionPage::change_page(const PageFactory& page_class, const QString& /*title*/) {
    if (current_) {
        // Detached and deleted later, so a sub-page may itself ask for another tab.
        QWidget* old = current_;
        // Cleared before anything else, so a factory that throws further down leaves no pointer to
        // the page being dropped.
        current_ = nullptr;
        old->hide();
        content_layout_->removeWidget(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
    guarded(this, QStringLiteral("Error"), [&] {
        QWidget* page = page_class(content_, username_);
        content_layout_->addWidget(page);
        page->show();
        // Set last: current_page() reports a page only once it was built and laid out.
        current_ = page;
    });
}

void SectionPage::reset_buttons() {
    for (auto* b : tabs_) b->setStyleSheet(tab_style(false));
}

void SectionPage::mark_tab(QPushButton* button) {
    reset_buttons();
    button->setStyleSheet(tab_style(true));
}

}  // namespace bunkhold::ui
