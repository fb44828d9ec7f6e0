/*
 * A function-local static holds the frozen moment; now() returns it while valid, else the system
 * time.
 */
#include "platform/desktop/clock.h"

namespace zavira::desktop {

namespace {
QDateTime& frozen() {
    static QDateTime moment;
    return moment;
}
}  // namespace

QDateTime Clock::now() {
    return frozen().isValid() ? frozen() : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime& moment) {
    frozen() = moment;
}

}  // namespace zavira::desktop
