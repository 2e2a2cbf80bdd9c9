#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace bunkhold::ui {

class TextView;

// The about page: the logo, when there is one, and the product's description, read-only.
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent, const QString& username = {});

    // The first readable of assets/icon.png and assets/icon.ico under the working folder.
    static std::optional<QImage> load_logo();
    void insert_about();

    TextView* text_area() const { return text_; }

private:
    TextView* text_ = nullptr;
    std::optional<QImage> logo_;
};

}  // namespace bunkhold::ui
