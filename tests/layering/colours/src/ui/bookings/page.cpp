// Styles a widget with colours as hex codes, QColor values, Qt constants and names, plus one from
// theme.
void paint(QWidget* w) {
    w->setStyleSheet("background: #ABCDEF;");
    fill(w, QColor(200, 10, 10));
    fill(w, Qt::white);
    w->setStyleSheet("QLabel { color: white; }");
    w->setStyleSheet(QString("border: 2px solid Black; background: %1;").arg(theme::SURFACE));
    w->setStyleSheet(label_sheet("grey"));
    w->setStyleSheet("background: transparent; border: none;");
}
