#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The product grids' layout: for a grid `width`, as many columns as tiles of at most
// `maxTileWidth` need, 12 between columns and rows, every tile `tileHeight` tall.
class SoftGridDelegate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double maxTileWidth READ maxTileWidth WRITE setMaxTileWidth NOTIFY changed)
    Q_PROPERTY(double tileHeight READ tileHeight WRITE setTileHeight NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY changed)
    // A GridView cell: a tile and the spacing after it.
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY changed)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY changed)

public:
    static constexpr double kSpacing = 12;

    explicit SoftGridDelegate(QObject* parent = nullptr)
        : QObject(parent) {}

    double width() const { return m_width; }
    void setWidth(double width);
    double maxTileWidth() const { return m_maxTileWidth; }
    void setMaxTileWidth(double width);
    double tileHeight() const { return m_tileHeight; }
    void setTileHeight(double height);

    // W / (E + 12), rounded up, at least 1.
    static int columnsFor(double width, double maxTileWidth);
    // (W − 12 × (n − 1)) / n, never below 0.
    static double tileWidthFor(double width, double maxTileWidth);

    int columns() const { return columnsFor(m_width, m_maxTileWidth); }
    double tileWidth() const { return tileWidthFor(m_width, m_maxTileWidth); }
    double cellWidth() const { return tileWidth() + kSpacing; }
    double cellHeight() const { return m_tileHeight + kSpacing; }

signals:
    void changed();

private:
    double m_width = 0;
    double m_maxTileWidth = 150;
    double m_tileHeight = 150;
};

} // namespace nelvo
