#pragma once

#include <QObject>

namespace kez::dman::audio {

// Single-step transformations of one WAV file into a new one.
class WaveConverter : public QObject
{
    Q_OBJECT
public:
    // Outcomes of the operations. A file that cannot be sized during an
    // operation is not a result: it is thrown as CommandErrorCode::FileWriteError.
    enum Result : int {
        Done = 0,
        NothingToDo = 1,       // the input already has the property; do not use the output
        Cancelled = 2,
        InvalidInput = 3,      // not a WAV file we can read
        CannotOpenInput = 4,
        CannotWriteOutput = 5, // the output cannot be opened or sized
        UnsupportedFormat = 6,
    };
    Q_ENUM(Result)

    explicit WaveConverter(QObject *parent = nullptr);
    ~WaveConverter() override;
};

} // namespace kez::dman::audio
