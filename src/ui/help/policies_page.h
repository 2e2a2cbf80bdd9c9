#pragma once

#include <QString>
#include <QWidget>

namespace bunkhold::ui {

class TextView;

// The policies page: the fixed policy text, read-only.
class PoliciesPage : public QWidget {
    Q_OBJECT
public:
    explicit PoliciesPage(QWidget* parent, const QString& username = {});

    void insert_policies();

    TextView* text_area() const { return text_; }

private:
    TextView* text_ = nullptr;
};

}  // namespace bunkhold::ui
