/*
 * Serves preset name lists from a process-wide table that threads share under a read-write lock. A
 * hit needs only the read lock; a miss takes the write lock, looks again and fills the entry.
 */
#include "presetnamecache.h"

#include "datacategory.h"
#include "keyboardinfo.h"

#include <QHash>
#include <QPair>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace kez::ped::gui {

QStringList PresetNameCache::names(const dman::data::DataCategory *category)
{
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    if (!category || !model)
        return {};
    using Key = QPair<QString, QString>;
    static QReadWriteLock lock;
    static QHash<Key, QStringList> lists;
    // The model code is part of the key, so a change of model selects other entries instead of
    // returning the previous model's names.
    const Key key(model->modelCode(), category->displayName());
    {
        const QReadLocker reading(&lock);
        const auto found = lists.constFind(key);
        if (found != lists.constEnd())
            return *found;
    }
    const QWriteLocker writing(&lock);
    // Another thread may have filled the entry since the read lock was given up.
    auto found = lists.find(key);
    if (found == lists.end())
        found = lists.insert(key, model->presetNameList(category));
    return *found;
}

} // namespace kez::ped::gui
