#pragma once
#include <QBrush>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>

// A paint device that keeps what a painter drew on it: every text with the
// box it covers and every ellipse with its brush, in device pixels. The
// engine claims every feature, so QPainter hands it texts as texts instead
// of turning them into paths.
class TPaintRecorder : public QPaintDevice {
public:
    struct TText {
        QString Text;
        QRectF Box;     // from the ascent to the descent, as wide as the text advances
        QFont Font;
    };
    struct TEllipse {
        QRectF Rect;
        QBrush Brush;
    };

    struct TRecord {
        QList<TText> Texts;
        QList<TEllipse> Ellipses;
    };

    explicit TPaintRecorder(QSize size) : FSize(size) { FEngine.Owner = this; }
    QPaintEngine* paintEngine() const override { return &FEngine; }

    TRecord Record;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return FSize.width();
        case PdmHeight: return FSize.height();
        case PdmWidthMM: return FSize.width() * 254 / 960;
        case PdmHeightMM: return FSize.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class TEngine : public QPaintEngine {
    public:
        TEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        TPaintRecorder* Owner = nullptr;
        QTransform Transform;
        QBrush Brush;

        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& s) override
        {
            if (s.state() & DirtyTransform)
                Transform = s.transform();
            if (s.state() & DirtyBrush)
                Brush = s.brush();
        }
        void drawTextItem(const QPointF& p, const QTextItem& ti) override
        {
            const QRectF box(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
            Owner->Record.Texts.append({ti.text(), Transform.mapRect(box), ti.font()});
        }
        void drawEllipse(const QRectF& r) override { Owner->Record.Ellipses.append({Transform.mapRect(r), Brush}); }
        // Everything else leaves no record.
        using QPaintEngine::drawEllipse;
        using QPaintEngine::drawLines;
        using QPaintEngine::drawPolygon;
        using QPaintEngine::drawRects;
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    };

    mutable TEngine FEngine;
    QSize FSize;
};
