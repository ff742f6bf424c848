#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QDir;
class QWidget;

namespace kez::dman::file {
class AbstractFile;
}

namespace kez::dman::gui {

// Naming and keeping data received from the instrument. GUI thread only.

// The local date that names of received data carry; tests replace the clock.
using DateSource = std::function<QDate()>;
// Sets the date source (an empty one restores the clock); returns the previous one.
DateSource setDateSource(DateSource source);
QDate currentDate();

// The main data and wave data folders of the preferences, each made when
// missing; read anew on each call, as the preference page may move them.
QString mainDataPath();
QString waveDataPath();

// The base name of received data that has no name of its own (backups, the
// setting data): the trimmed model id of the model in use, "_" and the date
// as "yyMMdd", as in "QZ-N5_150428".
QString modelDatedBaseName();
// The same for the model named `modelName` (trimmed), such as a package's.
QString modelDatedBaseName(const QString &modelName);

// Asks for a path to save to: (parent, caption, proposed path, filter); "" when
// the user cancels.
using SavePathQuestion =
    std::function<QString(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)>;
// Sets the question (an empty one restores the save-file dialog); returns the previous one.
SavePathQuestion setSavePathQuestion(SavePathQuestion question);

// Saves received data at `path` without losing it to a failed save: the
// failure is shown at once and the user asked where to save instead ("Save
// Received Data", proposing the file name in the documents folder), again
// after every failure; cancelling that asks whether to discard the data, and
// only Yes does. Returns the path that holds the data, "" when it was discarded.
QString saveReceivedData(QWidget *parent, const file::AbstractFile &file, const QString &path);

} // namespace kez::dman::gui
