#pragma once

#include <QWidget>

namespace snippeteditor {

// A thin transparent canvas that shows one light grey line along its top row.
class SeparatorLine : public QWidget {
    Q_OBJECT

public:
    explicit SeparatorLine(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace snippeteditor
