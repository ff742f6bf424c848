#pragma once

#include "modalanswerer.h"

#include <QFileDialog>

// Answers a file dialog with `path`, as a user who types it and accepts.
inline ModalAnswerer<QFileDialog>::Answer fileChosen(const QString &path)
{
    return [path](QFileDialog *dialog) {
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}
