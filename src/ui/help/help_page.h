#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <vector>

#include "ui/help/help_topics.h"

class QLineEdit;
class QTextEdit;

namespace bunkhold::ui {

// One entry of the help page's topic list: reacts to the pointer and to clicks.
class TopicLabel : public QLabel {
    Q_OBJECT
public:
    TopicLabel(const QString& title, QWidget* parent);
    const QString& title() const { return title_; }

signals:
    void clicked(const QString& title);
    void hovered(TopicLabel* label, bool entering);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString title_;
};

// The in-program user guide: a topic list, the chosen topic's text and a search within it.
class HelpPage : public QWidget {
    Q_OBJECT
public:
    HelpPage(QWidget* parent, const QString& username = {});

    void show_topic(const QString& title);
    void highlight_search();
    void clear_search();
    void hover(TopicLabel* label, bool entering);

    const QString& current_topic() const { return current_topic_; }
    // Ranges (start, length) of the search marks in the shown text.
    std::vector<std::pair<int, int>> search_hits() const;

private:
    void build_ui();
    void style_label(TopicLabel* label, bool current);

    help::HelpTopics topics_;
    QString current_topic_;
    std::vector<TopicLabel*> labels_;
    QLineEdit* search_ = nullptr;
    QLabel* title_ = nullptr;
    QTextEdit* text_ = nullptr;
};

}  // namespace bunkhold::ui
