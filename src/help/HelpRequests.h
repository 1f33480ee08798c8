#pragma once

#include <QList>
#include <QObject>
#include <QString>

// What the program asks of the help viewer: a window's topic by keyword, or
// the contents page. Every request passes through here on its way to the
// viewer, so that it can be watched (the tests read the last one).
namespace zevra::help {

struct HelpRequest
{
    enum class Kind { Keyword, Contents };
    Kind kind = Kind::Contents;
    QString helpFile; // as the program names it: "ZEVRA.HLP" or "Zevra.hlp"
    QString keyword;  // for Kind::Keyword

    bool operator==(const HelpRequest &other) const = default;
};

class HelpRequests : public QObject
{
    Q_OBJECT

public:
    static HelpRequests &instance();

    // Records the request and hands it to the viewer.
    void submit(const HelpRequest &request);

    const QList<HelpRequest> &history() const { return m_history; }
    bool isEmpty() const { return m_history.isEmpty(); }
    const HelpRequest &last() const { return m_history.constLast(); }
    void clear() { m_history.clear(); }

Q_SIGNALS:
    void requested(const zevra::help::HelpRequest &request);

private:
    HelpRequests() = default;
    QList<HelpRequest> m_history;
};

} // namespace zevra::help
