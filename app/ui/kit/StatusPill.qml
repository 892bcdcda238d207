import QtQuick
import QtQuick.Controls
import NelvoPos

// A count in the top bar that opens what it counts: a 32-pixel pill inside a touch target.
// It never takes the keyboard focus, so a scan after a tap still reaches the scan field. Its
// short form, for a narrow top bar, shows an icon and `shortText`; the accessible name stays
// the whole text.
AbstractButton {
    id: pill

    property color fill: NelvoPosApp.amberContainer
    property color ink: NelvoPosApp.onAmberContainer
    property color edge: NelvoPosApp.amber
    property string iconName
    property string shortText
    property bool shortForm: false
    // The widths of both forms, known whichever is shown.
    readonly property real fullWidth: Math.max(NelvoPosApp.minTouchSize,
                                               Math.ceil(fullMetrics.advanceWidth) + 24)
    readonly property real shortWidth: Math.max(NelvoPosApp.minTouchSize,
                                                NelvoPosApp.iconSmall + NelvoPosApp.spaceXSmall
                                                + Math.ceil(shortMetrics.advanceWidth) + 24)

    focusPolicy: Qt.NoFocus
    implicitWidth: shortForm ? shortWidth : fullWidth
    implicitHeight: NelvoPosApp.minTouchSize
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (pill.enabled) pill.clicked()

    TextMetrics {
        id: fullMetrics
        font: label.font
        text: pill.text
    }
    TextMetrics {
        id: shortMetrics
        font: label.font
        text: pill.shortText
    }

    background: Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: NelvoPosApp.pillHeight
        radius: NelvoPosApp.radiusPill
        color: pill.down ? Qt.darker(pill.fill, 1.08) : pill.fill
        border.width: 1
        border.color: pill.edge
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: NelvoPosApp.spaceXSmall
            PosIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.shortForm
                iconName: pill.iconName
                size: NelvoPosApp.iconSmall
                color: pill.ink
            }
            PlainLabel {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: pill.shortForm ? pill.shortText : pill.text
                color: pill.ink
                font.pixelSize: NelvoPosApp.typeBody
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
    }
}
