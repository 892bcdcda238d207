import QtQuick
import QtQuick.Controls
import QtTest
import NelvoPos

Item {
    id: top
    width: 1366
    height: 768

    Component { id: buttonComponent; FilledButton { text: "Ok" } }

    TestCase {
        name: "Look"
        when: windowShown

        function test_filledButtonIsAtLeastTouchSize() {
            const button = createTemporaryObject(buttonComponent, top, { text: "" })
            verify(button.width >= 48, "width " + button.width)
            verify(button.height >= 48, "height " + button.height)
            const labelled = createTemporaryObject(buttonComponent, top, { text: "Nakit onayla" })
            verify(labelled.height >= 48)
        }

        // WCAG 2.1 relative luminance and contrast ratio of two drawn colours.
        function luminance(c) {
            const channel = v => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        }
        function contrast(a, b) {
            const la = luminance(a), lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }

        // As drawn: the fill in the brand colour, and a label that reads on it.
        function test_filledButtonAsDrawn() {
            const button = createTemporaryObject(buttonComponent, top,
                                                 { text: "Nakit onayla", x: 10, y: 10 })
            waitForRendering(button)
            const image = grabImage(button)
            const fill = image.pixel(4, Math.round(button.height / 2))
            verify(Qt.colorEqual(fill, NelvoPosApp.primary), "fill " + fill)
            // The label's strongest pixel on the middle rows against the fill.
            let best = 1
            for (let y = Math.round(button.height / 2) - 4; y <= button.height / 2 + 4; ++y)
                for (let x = 0; x < button.width; ++x)
                    best = Math.max(best, contrast(image.pixel(x, y), fill))
            verify(best >= 4.5, "label contrast " + best.toFixed(2))
        }
    }
}
