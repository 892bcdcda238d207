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

        function test_applicationLook() {
            const button = createTemporaryObject(buttonComponent, top)
            compare(button.font.family, "Segoe UI")
            compare(Qt.locale().name, "en_US")
            compare(NelvoPosApp.primary, Qt.color("#0f6b4c"))
            compare(NelvoPosApp.title, "Nelvo POS")
        }
    }
}
