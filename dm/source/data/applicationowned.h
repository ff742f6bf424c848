#pragma once

class QObject;

namespace kez::dman::data {

// Hands a process-wide object to the application object, which deletes it on
// exit. Safe from any thread: the object is first moved to the application's
// thread. Without an application object the object simply lives for the process.
void adoptByApplication(QObject *object);

template <class T>
T *adoptedByApplication(T *object)
{
    adoptByApplication(object);
    return object;
}

// The process-wide object of class T, created on first use (thread-safely) and
// owned by the application object. T befriends this function when its
// constructor is private.
template <class T>
const T *applicationSingleton()
{
    static T *const object = adoptedByApplication(new T);
    return object;
}

} // namespace kez::dman::data
