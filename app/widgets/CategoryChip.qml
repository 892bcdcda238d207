import QtQuick
import QtQuick.Controls
import NelvoPos

// One category choice of a product grid; filled while selected.
AbstractButton {
    id: chip
    // UI automation and screen readers press it through its accessible action.
    Accessible.onPressAction: if (chip.enabled) chip.clicked()
    objectName: "categoryChip"
    property bool selected: false

    focusPolicy: Qt.NoFocus
    implicitHeight: 42
    implicitWidth: label.implicitWidth + 28
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: height / 2
        color: chip.selected ? NelvoPosApp.primary : chip.down ? "#e2ece6" : "#f1f5f2"
        border.width: chip.selected ? 0 : 1
        border.color: chip.selected ? NelvoPosApp.primary : NelvoPosApp.outline
    }
    contentItem: Label {
        id: label
        text: chip.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        font.weight: chip.selected ? Font.DemiBold : Font.Normal
        color: chip.selected ? "white" : NelvoPosApp.onSurface
        Accessible.ignored: true
    }
}
