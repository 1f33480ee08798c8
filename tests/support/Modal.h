#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace zevra::test {

// Acts once, as soon as `ready` holds, from inside whatever event loop runs
// then (a modal dialog's or the application's): how a test answers a window
// that the code under test shows with exec().
class Watch : public QObject
{
public:
    Watch(std::function<bool()> ready, std::function<void()> act) : m_ready(std::move(ready)), m_act(std::move(act))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_done || !m_ready())
                return;
            m_done = true;
            m_timer.stop();
            m_act();
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_act;
    QTimer m_timer;
    bool m_done = false;
};

// Acts on the first modal `Dialog` once it has the keyboard focus, so that keys
// go where a user's would.
template<typename Dialog>
std::unique_ptr<Watch> onModal(std::function<void(Dialog *)> act)
{
    return std::make_unique<Watch>([] {
                                       auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
                                       return dialog && QApplication::activeWindow() == dialog && QApplication::focusWidget();
                                   },
                                   [act] { act(qobject_cast<Dialog *>(QApplication::activeModalWidget())); });
}

} // namespace zevra::test
