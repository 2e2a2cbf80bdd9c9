void paint(QWidget* w) {
    w->setStyleSheet("background: #ABCDEF;");
    fill(w, QColor(200, 10, 10));
    fill(w, Qt::white);
}
