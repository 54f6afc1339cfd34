#pragma once

// Drives modal windows while their exec() runs, as a user would: each step waits until its
// window is the active modal window, then acts on it with key and mouse events. A script that
// does not finish in time closes every modal window, so a missed step fails the test instead of
// hanging it.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace vmk::test {

inline void SendKey(QWidget *target, int key, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Types the text into the edit key by key (the edit's own key handling and signals run).
inline void TypeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    for (const QChar c : text)
        SendKey(edit, c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c));
}

inline void Click(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class ModalScript {
public:
    explicit ModalScript(int timeoutMs = 60000) : timeoutMs_(timeoutMs)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    // Adds a step: once window is the active modal window, run action.
    ModalScript &When(QWidget *window, std::function<void()> action)
    {
        steps_.push_back({window, std::move(action)});
        return *this;
    }
    void Start()
    {
        clock_.start();
        timer_.start();
    }
    bool Finished() const { return steps_.empty(); }
    bool TimedOut() const { return timedOut_; }
    size_t StepsLeft() const { return steps_.size(); }

private:
    struct Step {
        QPointer<QWidget> window;
        std::function<void()> action;
    };
    void Tick()
    {
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        if (clock_.elapsed() > timeoutMs_) {
            timedOut_ = true;
            steps_.clear();
            while (QWidget *modal = QApplication::activeModalWidget())
                modal->hide();
            return;
        }
        Step &step = steps_.front();
        if (pending_ || !step.window || QApplication::activeModalWidget() != step.window || !step.window->isVisible())
            return;
        std::function<void()> action = std::move(step.action);
        steps_.pop_front();
        // Run outside this timer's handler: an action that opens a nested modal window blocks
        // until it closes, and a timer does not fire again while its handler runs.
        pending_ = true;
        QTimer::singleShot(0, [this, action] {
            pending_ = false;
            action();
        });
    }

    std::deque<Step> steps_;
    QTimer timer_;
    QElapsedTimer clock_;
    int timeoutMs_;
    bool timedOut_ = false;
    bool pending_ = false;
};

} // namespace vmk::test
