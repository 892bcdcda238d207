import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// A small label over a large value.
Rectangle {
    id: tile
    property string label
    property string value
    readonly property alias valueText: valueLabel.text

    implicitHeight: column.implicitHeight + 24
    radius: NelvoPosApp.tileRadius
    color: NelvoPosApp.stripFill
    border.width: 1
    border.color: NelvoPosApp.statEdge
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: NelvoPosApp.spaceTight
        PlainLabel {
            Layout.alignment: Qt.AlignHCenter
            text: tile.label
            color: NelvoPosApp.onSurfaceVariant
            font.pixelSize: NelvoPosApp.typeFootnote
            Accessible.ignored: true
        }
        PlainLabel {
            id: valueLabel
            objectName: "statValue"
            Layout.alignment: Qt.AlignHCenter
            text: tile.value
            color: NelvoPosApp.onSurface
            font.pixelSize: NelvoPosApp.typeHeadline
            font.bold: true
            Accessible.ignored: true
        }
    }
}
