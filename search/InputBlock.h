#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, the user's keys, clicks and wheel turns reach one window alone, as when that
// window is modal: the others drop them and their shortcuts do not fire. Work that runs in
// steps between the window's events keeps the text from being typed into meanwhile. Drops
// still arrive: the window holds dropped files until the work is over.
class InputBlock : public QObject
{
public:
    explicit InputBlock(QWidget *open);
    ~InputBlock() override;
    InputBlock(const InputBlock &) = delete;
    InputBlock &operator=(const InputBlock &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_open;
};
