#pragma once

#include <QDate>
#include <QDateTime>

namespace zavira::desktop {

// The program's one clock: "today" and "now" everywhere come from here, so tests can set them.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Tests: freeze the clock at a moment; an invalid value gives the system clock back.
    static void set(const QDateTime& moment);
    static void reset() { set(QDateTime()); }
};

}  // namespace zavira::desktop
