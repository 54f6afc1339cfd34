#pragma once

// Small controls of the main window whose behaviour the stock Qt widgets lack: panels and tab
// sheets that the percent layout recognises as containers, labels that size themselves to their
// text, page buttons whose pressed state only code sets, the slot up/down button, and the page
// control whose hidden pages keep the size of the shown one.

#include <QAbstractButton>
#include <QByteArray>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace vmk {

class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

signals:
    // A left-button click released inside the panel.
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A panel that holds one button and is always exactly the button's size plus a raised edge of
// border pixels on every side (none by default).
class ButtonFrame : public Panel {
    Q_OBJECT
public:
    explicit ButtonFrame(QAbstractButton *button, QWidget *parent = nullptr, int border = 0);
    QAbstractButton *Button() const { return button_; }
    void SetButtonWidth(int width);

private:
    QAbstractButton *button_;
    int border_;
};

// A picture; with Stretch it fills its own size, otherwise it shows the picture at its size.
class Image : public QLabel {
    Q_OBJECT
public:
    explicit Image(QWidget *parent = nullptr);
    void SetStretch(bool on);
    // Loads a picture file; false (picture unchanged) when it cannot be read.
    bool LoadFromFile(const QString &path);
    bool HasPicture() const;

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void DecodePending();
    QByteArray pending_;  // a loaded picture not decoded yet
    QString pendingPath_; // the file it came from
};

class TabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TabSheet(QWidget *parent = nullptr);
};

// A label that follows its text in size unless AutoSize is switched off (word-wrapped notes).
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString &text = QString(), QWidget *parent = nullptr);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    // Sets the text and, when AutoSize is on, the size that shows it.
    void SetCaption(const QString &text);
    // Sizes every auto-size label below root to its current text (texts can change behind our
    // back, for example when the language manager re-translates the window).
    static void AdjustAll(QWidget *root);

private:
    bool autoSize_ = true;
};

// A tool button that shows a pressed state set by code only; a click leaves it as it was.
class PageButton : public QToolButton {
    Q_OBJECT
public:
    explicit PageButton(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};

// Two arrows, one above the other; Tag identifies the slot it moves.
class UpDownButton : public QWidget {
    Q_OBJECT
public:
    explicit UpDownButton(int tag, QWidget *parent = nullptr);
    int Tag() const { return tag_; }
    QToolButton *UpArrow() const { return up_; }
    QToolButton *DownArrow() const { return down_; }

signals:
    // down is true for the lower arrow.
    void Clicked(bool down);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int tag_;
    QToolButton *up_;
    QToolButton *down_;
};

// Pages of equal size, one shown; the tab row is hidden.
class PageControl : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);
    // Gives every page the control's inner size, shown or not.
    void SizeAllPages();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// Runs handler whenever control loses the keyboard focus (the control's "exit" event).
void OnFocusOut(QWidget *control, std::function<void()> handler);

// Keeps the language manager's hands off a control whose text the program sets itself.
void ExcludeFromTranslation(QObject *object);

} // namespace vmk
