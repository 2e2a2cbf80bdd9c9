// Gives the chart a white background through Qt's own colour constant.
void paint(QChart* c) { c->setBackgroundBrush(Qt::white); }
