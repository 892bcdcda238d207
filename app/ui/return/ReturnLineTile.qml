import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// One returnable purchase: checkbox, name over "saat · Birim … · Kalan …", and the stepper.
// Highlighted while ticked; a tap anywhere on it ticks or unticks it.
Rectangle {
    id: tile
    objectName: "returnLine"

    required property int index
    required property string productName
    required property string detail
    required property bool selected
    required property var returnQty
    required property var remainingQuantity
    signal toggled()
    signal checked(bool on)
    signal minus()
    signal plus()

    implicitHeight: row.implicitHeight + 20
    // Scrolled out of the list: not drawn, and not reported to screen readers as showing.
    visible: !ListView.view || (y + height > ListView.view.contentY
                                && y < ListView.view.contentY + ListView.view.height)
    radius: NelvoPosApp.tileRadius
    color: selected ? NelvoPosApp.selectedFill : NelvoPosApp.paper
    border.width: selected ? 2 : 1
    border.color: selected ? NelvoPosApp.primary : NelvoPosApp.outline
    Behavior on color { ColorAnimation { duration: 200 } }
    Behavior on border.color { ColorAnimation { duration: 160 } }
    Accessible.role: Accessible.ListItem
    Accessible.name: productName

    // Under the controls: a tap anywhere else on the line ticks or unticks it.
    MouseArea {
        anchors.fill: parent
        onClicked: tile.toggled()
    }

    // A finger's gap around the stepper: a tap just beside it neither steps nor ticks the line.
    // On an unticked line the stepper is off and a tap there ticks the line, as anywhere else.
    MouseArea {
        enabled: stepper.enabled
        x: row.x + stepper.x - 8
        y: row.y + stepper.y - 8
        width: stepper.width + 16
        height: stepper.height + 16
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: NelvoPosApp.spaceSmall
        anchors.rightMargin: NelvoPosApp.spaceMedium
        spacing: NelvoPosApp.spaceSmall
        CheckBox {
            objectName: "lineCheck"
            Layout.minimumWidth: NelvoPosApp.minTouchSize
            checked: tile.selected
            focusPolicy: Qt.NoFocus
            Accessible.name: tile.productName
            onToggled: tile.checked(checked)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceTight
            PlainLabel {
                Layout.fillWidth: true
                text: tile.productName
                font.pixelSize: NelvoPosApp.typeBodyLarge
                font.bold: true
                elide: Text.ElideRight
            }
            PlainLabel {
                objectName: "lineDetail"
                Layout.fillWidth: true
                text: tile.detail
                font.pixelSize: NelvoPosApp.typeCaption
                color: NelvoPosApp.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
        QtyStepper {
            id: stepper
            enabled: tile.selected
            value: tile.returnQty
            max: tile.remainingQuantity
            itemName: tile.productName
            onMinus: tile.minus()
            onPlus: tile.plus()
        }
    }
}
