#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace zavira::app {

// The program's way of refusing an input: a balloon with the error icon, titled "Problema !", that
// points at the control (10 px right and 10 px down from its top-left corner), is at most 300 px
// wide and goes away after 5 seconds, at a click, or when its window hides. One balloon at a time.
//
// Children for tests: "title", "text", "hideTimer".
class ProblemBalloon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreferredWidth = 300;
    static constexpr int kVisibleMs = 5000;
    static inline const QPoint kAnchorOffset{10, 10};

    // Shows the balloon on the control, replacing any balloon still visible.
    static ProblemBalloon* showFor(QWidget* control, const QString& text);
    // The balloon shown last, while it exists.
    static ProblemBalloon* current();

    QString text() const;
    // Where the tail's tip is, in the balloon's own coordinates.
    QPoint tipPoint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ProblemBalloon(QWidget* control, const QString& text);
    void placeAt(const QPoint& anchor);

    QLabel* text_;
    QTimer* hideTimer_;
    bool tailOnTop_ = true;
    int tailX_ = 0;
    static QPointer<ProblemBalloon> current_;
};

// Refuses the input of a control: shows the "Problema !" balloon on it and gives it the focus.
void showProblem(QWidget* control, const QString& text);

}  // namespace zavira::app
