import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// A labelled drop-down that looks like the text fields beside it: same height, outline, corner
// radius and label gap; its list opens below it and shows a scroll indicator.
ColumnLayout {
    id: picker
    property string label
    property alias model: box.model
    property alias currentIndex: box.currentIndex
    property alias displayText: box.displayText
    property string problem
    readonly property alias box: box
    signal activated(int index)

    Layout.alignment: Qt.AlignTop
    spacing: NelvoPosApp.spaceXSmall
    PlainLabel {
        text: picker.label
        font.pixelSize: NelvoPosApp.typeFootnote
        font.weight: Font.DemiBold
        color: NelvoPosApp.onSurfaceVariant
    }
    ComboBox {
        id: box
        Layout.fillWidth: true
        Layout.preferredHeight: NelvoPosApp.fieldHeight
        topInset: 0
        bottomInset: 0
        leftPadding: NelvoPosApp.spaceLarge
        Accessible.name: picker.label
        onActivated: index => picker.activated(index)
        // Each place drawn as plain text, as every label is.
        delegate: ItemDelegate {
            required property int index
            required property var modelData
            width: ListView.view ? ListView.view.width : implicitWidth
            highlighted: box.highlightedIndex === index
            Accessible.name: modelData
            contentItem: PlainLabel {
                text: modelData
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                color: NelvoPosApp.onSurface
            }
        }
        contentItem: PlainLabel {
            text: box.displayText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: box.enabled ? NelvoPosApp.onSurface : NelvoPosApp.onSurfaceVariant
        }
        background: Rectangle {
            radius: NelvoPosApp.radiusControl
            color: NelvoPosApp.paper
            border.width: box.activeFocus || box.popup.visible ? 2 : 1
            border.color: picker.problem !== "" ? NelvoPosApp.error
                          : box.activeFocus || box.popup.visible ? NelvoPosApp.primary
                          : box.enabled ? NelvoPosApp.outline : NelvoPosApp.disabledFieldEdge
        }
        popup: Popup {
            // Below the field, never over the form's title.
            y: box.height + 4
            width: box.width
            // At most 300 high, and never past the window's bottom edge.
            property real room: NelvoPosApp.placeListHeight
            onAboutToShow: room = Math.max(NelvoPosApp.placeListMinHeight, Math.min(NelvoPosApp.placeListHeight,
                box.Window.height - box.mapToItem(null, 0, box.height + 4).y - 12))
            implicitHeight: Math.min(contentItem.implicitHeight + 8, room)
            padding: NelvoPosApp.spaceXSmall
            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: box.popup.visible ? box.delegateModel : null
                currentIndex: box.highlightedIndex
                ScrollIndicator.vertical: ScrollIndicator { active: true }
            }
            background: Rectangle {
                radius: NelvoPosApp.radiusControl
                color: NelvoPosApp.paper
                border.width: 1
                border.color: NelvoPosApp.outline
            }
        }
    }
    PlainLabel {
        visible: picker.problem !== ""
        text: picker.problem
        color: NelvoPosApp.error
        font.pixelSize: NelvoPosApp.typeCaption
    }
}
