import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// A field for an amount of lira as the discount sheet takes one: digits with "," or "."; any
// other character typed is refused by the field itself.
TextField {
    id: field
    Layout.fillWidth: true
    implicitHeight: NelvoPosApp.discountFieldHeight
    placeholderTextColor: NelvoPosApp.placeholder
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
    selectByMouse: true
    font.pixelSize: NelvoPosApp.typeTitleSmall
    leftPadding: NelvoPosApp.spaceXLarge
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    topInset: 0
    bottomInset: 0
    Accessible.role: Accessible.EditableText
    background: Rectangle {
        radius: NelvoPosApp.radiusField
        color: NelvoPosApp.paper
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
    }
}
