import QtQuick
import QtQuick.Controls
import NelvoPos

// One of the discount sheet's two type tabs: filled brand green while selected, outlined
// otherwise; the change is animated.
AbstractButton {
    id: tab
    objectName: "typeTab"
    property string label
    property bool selected: false

    text: label
    focusPolicy: Qt.NoFocus
    implicitHeight: NelvoPosApp.minTouchSize
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: tab.clicked()

    background: Rectangle {
        radius: NelvoPosApp.radiusField
        color: tab.selected ? NelvoPosApp.primary : NelvoPosApp.paper
        border.width: tab.selected ? 0 : 1.5
        border.color: NelvoPosApp.outline
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    contentItem: PlainLabel {
        text: tab.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: NelvoPosApp.typeBodyLarge
        font.weight: Font.DemiBold
        color: tab.selected ? NelvoPosApp.onPrimary : NelvoPosApp.onSurface
        Behavior on color { ColorAnimation { duration: 200 } }
        Accessible.ignored: true
    }
}
