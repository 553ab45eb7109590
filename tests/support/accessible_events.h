#pragma once

// What a screen reader is told while one listens: accessibility switched on as the desktop's
// bridge switches it on, and every event the windows send, in order. One at a time.

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

class AccessibleEvents {
public:
    struct Event {
        QAccessible::Event type;
        QObject* object;
        int child;
        QString name;  // of the item the event is about, when it was sent
    };

    AccessibleEvents() {
        current_ = this;
        previous_ = QAccessible::installUpdateHandler(&Record);
        Platform()->setActive(true);
    }
    ~AccessibleEvents() {
        Platform()->setActive(false);
        QAccessible::installUpdateHandler(previous_);
        current_ = nullptr;
    }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    void Clear() { events.clear(); }

    // The names of what got the focus, oldest first.
    QStringList Focused() const {
        QStringList names;
        for (const Event& event : events) {
            if (event.type == QAccessible::Focus) {
                names << event.name;
            }
        }
        return names;
    }

    std::vector<Event> events;

private:
    static QPlatformAccessibility* Platform() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    static void Record(QAccessibleEvent* event) {
        if (current_ == nullptr) {
            return;
        }
        QAccessibleInterface* face = event->accessibleInterface();
        current_->events.push_back({event->type(), event->object(), event->child(),
                                    face != nullptr ? face->text(QAccessible::Name) : QString()});
    }

    static inline AccessibleEvents* current_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};
