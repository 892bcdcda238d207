import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// A pay button of the cart: a word above a smaller line, on a filled colour; faded when off.
AbstractButton {
    id: button
    // UI automation and screen readers press it through its accessible action.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    property string subtitle
    property color fill: NelvoPosApp.cashFill
    property color ink: NelvoPosApp.onCashFill
    // Its action is under way: a turning indicator, and not faded although it is off.
    property bool busy: false

    focusPolicy: Qt.NoFocus
    implicitHeight: NelvoPosApp.payRowHeight
    opacity: enabled || busy ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: NelvoPosApp.tileRadius
        color: button.down ? Qt.darker(button.fill, 1.12) : button.fill
        BusyIndicator {
            objectName: "payBusy"
            anchors.right: parent.right
            anchors.rightMargin: NelvoPosApp.spaceGap
            anchors.verticalCenter: parent.verticalCenter
            width: NelvoPosApp.paySpinnerSize
            height: NelvoPosApp.paySpinnerSize
            padding: 0
            running: button.busy
            visible: button.busy
            Accessible.ignored: true
        }
    }
    contentItem: ColumnLayout {
        spacing: 0
        Item { Layout.fillHeight: true }
        PlainLabel {
            Layout.fillWidth: true
            text: button.text
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: NelvoPosApp.typeHeadlineSmall
            font.bold: true
            color: button.ink
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        PlainLabel {
            Layout.fillWidth: true
            text: button.subtitle
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: NelvoPosApp.typeCaption
            color: button.ink
            opacity: NelvoPosApp.subtitleAlpha
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Item { Layout.fillHeight: true }
    }
}
