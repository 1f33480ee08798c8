#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zevra::widgets {

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

// The frame the desktop will draw round a window not yet shown: the one it
// drew round a window already there, if any.
QMargins expectedFrame(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (const QMargins known = frameMargins(window); !known.isNull())
        return known;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && !(other->windowFlags() & Qt::FramelessWindowHint))
            if (const QMargins drawn = frameMargins(other); !drawn.isNull())
                return drawn;
    return {};
}

// Moves a window so that its frame, as it is or will be drawn, is centred on a point.
void centreFrameOn(QWidget *window, const QPoint &centre)
{
    const QMargins frame = expectedFrame(window);
    QRect drawn(QPoint(), window->size().grownBy(frame));
    drawn.moveCenter(centre);
    // A window's position is that of its frame. Moving marks it as placed,
    // so Qt leaves the position alone when it shows.
    window->move(drawn.topLeft());
}

QPoint screenCentre(const QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().center() : window->frameGeometry().center();
}

// The first window of the program shows before the desktop has drawn any frame:
// once its own frame is there, it is centred again by it.
class FrameArrival : public QObject
{
public:
    FrameArrival(QWidget *window, const QMargins &assumed) : QObject(window), m_window(window), m_assumed(assumed)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Move && event->type() != QEvent::Show && event->type() != QEvent::Resize)
            return false;
        const QMargins frame = frameMargins(m_window);
        if (frame.isNull())
            return false;
        if (frame != m_assumed)
            centreFrameOn(m_window, screenCentre(m_window));
        m_window->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget *m_window;
    QMargins m_assumed;
};

} // namespace

void centreOnScreen(QWidget *window)
{
    centreFrameOn(window, screenCentre(window));
    if (!(window->windowFlags() & Qt::FramelessWindowHint) && frameMargins(window).isNull())
        new FrameArrival(window, expectedFrame(window));
}

void centreOn(QWidget *window, const QWidget *over) { centreFrameOn(window, over->frameGeometry().center()); }

} // namespace zevra::widgets
