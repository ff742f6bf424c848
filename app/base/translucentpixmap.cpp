/*
 * Scales the source first, then lowers its opacity with a single fill over an image that has an
 * alpha channel.
 */
#include "translucentpixmap.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kez::dman::gui {

namespace {

// Larger than any icon or drag image; keeps the size arithmetic in range.
constexpr double MaxSide = 16384.0;

// The range is tested on the double, since converting one that int cannot hold is undefined. A
// side of 15 at scale 0.5 gives 7; a side of 1 gives 0, which makes the size empty.
int scaledSide(int side, double scale)
{
    const double scaled = side * scale;
    return scaled >= 0.0 && scaled <= MaxSide ? static_cast<int>(scaled) : 0;
}

} // namespace

QPixmap translucentPixmap(const QPixmap &source, double scale, double opacity)
{
    if (source.isNull() || !std::isfinite(scale) || !std::isfinite(opacity))
        return QPixmap();
    const QSize size(scaledSide(source.width(), scale), scaledSide(source.height(), scale));
    if (size.isEmpty())
        return QPixmap();
    const int alpha = static_cast<int>(std::clamp(opacity, 0.0, 1.0) * 255.0);

    QImage image = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // DestinationIn multiplies the image by the fill's alpha alone, so the black has no effect.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), QColor(0, 0, 0, alpha));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace kez::dman::gui
