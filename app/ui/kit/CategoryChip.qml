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
    // The scrolling row holding the chip: the chip fills its height, and one scrolled out of
    // it is neither drawn nor reported to screen readers.
    property Flickable strip: null

    focusPolicy: Qt.NoFocus
    implicitHeight: strip ? strip.height : NelvoPosApp.chipHeight
    implicitWidth: Math.max(NelvoPosApp.minTouchSize, label.implicitWidth + 28)
    opacity: !strip || (x + width > strip.contentX && x < strip.contentX + strip.width) ? 1 : 0
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: height / 2
        color: chip.selected ? NelvoPosApp.primary : chip.down ? NelvoPosApp.chipFillPressed : NelvoPosApp.chipFill
        border.width: chip.selected ? 0 : 1
        border.color: chip.selected ? NelvoPosApp.primary : NelvoPosApp.outline
    }
    contentItem: PlainLabel {
        id: label
        text: chip.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: NelvoPosApp.typeBody
        font.weight: chip.selected ? Font.DemiBold : Font.Normal
        color: chip.selected ? NelvoPosApp.onPrimary : NelvoPosApp.onSurface
        Accessible.ignored: true
    }
}
