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

// A window shown before the desktop has drawn a frame round it was placed by
// the frame some other window has, or by none: once its own is there, and it
// differs, the window is centred again by it. Desktops draw a resizable window
// with a taller border than a fixed dialog, so the other's is only a guess.
class FrameArrival : public QObject
{
public:
    FrameArrival(QWidget *window, const QMargins &assumed, const QPoint &centre)
        : QObject(window), m_window(window), m_assumed(assumed), m_centre(centre)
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
            centreFrameOn(m_window, m_centre);
        m_window->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget *m_window;
    QMargins m_assumed;
    QPoint m_centre;
};

void place(QWidget *window, const QPoint &centre)
{
    centreFrameOn(window, centre);
    if (!(window->windowFlags() & Qt::FramelessWindowHint) && frameMargins(window).isNull())
        new FrameArrival(window, expectedFrame(window), centre);
}

} // namespace

void centreOnScreen(QWidget *window) { place(window, screenCentre(window)); }

void centreOn(QWidget *window, const QWidget *over) { place(window, over->frameGeometry().center()); }

} // namespace zevra::widgets
