#pragma once

#include <QApplication>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFont;
class QLabel;

class QTabWidget;

namespace bunkhold::test {

// The messages of the toasts on screen, newest last.
QStringList visible_toasts();

// Runs the deletions the program deferred (screens and pages it replaced).
void process_deletes();

// Makes a shown window the application's active window and waits until the program sees it so.
bool wait_active(QWidget* window);

// A label's text as a reader sees it: the text itself, or what it shows where the label takes it as markup.
QString shown_text(const QLabel* label);
// The shown texts of the labels under `root`, `root` included when it is one.
QStringList shown_texts(const QWidget* root);
// The height of one line of the text as it is drawn: the line the fonts its characters fall back to make,
// and the ink of marks that reach beyond it.
int drawn_line_height(const QString& text, const QFont& font);
// Where the glyphs of one line of the text are inked, relative to its baseline.
QRectF drawn_ink(const QString& text, const QFont& font);
// The tooltip on the screen as a reader sees it; empty when none is shown.
QString shown_tooltip();

// The height of a line of the text as it is drawn, in the fonts its characters fall back to (which the
// font's own metrics leave out).
int drawn_height(const QString& text, const QFont& font);

// How far the ink of the text's glyphs reaches above (`above`) and below (`below`) its baseline, in whole
// pixels, in the fonts its characters fall back to: stacked marks may reach past a font's ascent.
struct InkExtent {
    int above = 0;
    int below = 0;
};
InkExtent ink_extent(const QString& text, const QFont& font);

// The shown tab widgets under `scope` that lie in no other tab widget below it: a tab widget inside another's
// tab is reached from that tab.
QList<QTabWidget*> outer_tab_widgets(QWidget* scope);

// A shown top-level window of type T (a dialog the program opened), or nullptr.
template <class T>
T* visible_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// The name a screen reader says for the widget: its accessible name, the text of the label it is the
// buddy of, or else the name Qt gives it. A combo box's own name is its current text on this platform,
// where screen readers take its name from its label, so a combo box has no other; nor has a field that Qt
// names after the group box it sits in, a name all the group's fields share.
QString accessible_name(QWidget* w);
// The shown fields (text boxes and text views included), lists and tables under root that have no such
// name, each as "Class objectName".
QStringList unnamed_fields(QWidget* root);
// The names that two or more of those shown under root share, each as "name: Class objectName, ...".
QStringList shared_names(QWidget* root);

// A shown, active top-level window with a layout, to host one screen in a test.
class ScreenHost : public QWidget {
public:
    ScreenHost();
    // Puts the screen in and makes the window active, as the root window would.
    void put(QWidget* screen);
};

}  // namespace bunkhold::test
