#pragma once

#include <QString>

class QLayout;
class QWidget;

namespace bunkhold::ui {

// Names for screen readers. A field takes its name from the label it is the buddy of (QLabel::setBuddy);
// a list or a table takes none from a label, nor does a field whose label is no QLabel, so those are
// named here after the text that stands beside them.

// The text as it is said: without the emoji and signs in front and without a closing colon
// ("🏢 Room Type Management" reads "Room Type Management", "Search Rooms:" reads "Search Rooms").
QString spoken_name(const QString& shown);

// Gives the widget the spoken name of the text shown beside it.
void name_after(QWidget* widget, const QString& shown);

// Names each field under `group`, one of several alike (a card per bed), after what names it on its own
// (its name, the label it is the buddy of, or a tick box's text) with `prefix` in front, "D-201, Bed 2:
// Full Name", so that the groups' fields are told apart. Called again with another prefix, it renames them.
void name_within(QWidget* group, const QString& prefix);

// Makes each label of a row of "label, field" pairs the buddy of the field it was added before (a field
// being anything but a label or a push button), unless the label has a buddy already.
void tie_labels(QLayout* row);

}  // namespace bunkhold::ui
