pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// "Bekleyen satışlar": the cash sales waiting in the offline queue and those the server refused,
// which are never sent again and can be cleared once the cashier has seen them. Its state is
// PendingSalesSheet; this card draws it and forwards the taps.
PosDialogCard {
    id: card
    objectName: "pendingSalesSheet"

    property PosState posState
    readonly property alias sheet: sheet

    maxWidth: NelvoPosApp.listSheetWidth

    PendingSalesSheet {
        id: sheet
        posState: card.posState
    }

    function askToClear() {
        // Only what the question counted goes; a sale refused while it is open stays.
        const ids = sheet.refusedIds()
        PosDialogs.showPosConfirmDialog(
            card, "Reddedilen satışlar silinsin mi?",
            "Sunucunun reddettiği " + ids.length + " nakit satışın kaydı silinecek. "
            + "Bu satışlar hiçbir zaman gönderilmez; kasadaki parayı kontrol ettiyseniz silin.",
            "Listeyi temizle", true, answer => { if (answer) sheet.clearRefused(ids) })
    }

    component SaleRow: Rectangle {
        id: row
        required property var modelData
        property bool refused: false
        width: ListView.view ? ListView.view.width : 0
        // Scrolled out of the list: not drawn, and not reported to screen readers as showing.
        visible: !ListView.view || (y + height > ListView.view.contentY
                                    && y < ListView.view.contentY + ListView.view.height)
        implicitHeight: rowColumn.implicitHeight + 16
        radius: NelvoPosApp.radiusControl
        color: refused ? NelvoPosApp.errorContainer : NelvoPosApp.fieldFill
        border.width: 1
        border.color: refused ? NelvoPosApp.tint(NelvoPosApp.error, 0.25) : NelvoPosApp.rowEdge
        Accessible.role: Accessible.ListItem
        readonly property string note: refused ? modelData.message : modelData.note
        Accessible.name: row.modelData.time + ", " + row.modelData.total
                         + (row.refused ? ", " + row.modelData.message
                                        : ", " + row.modelData.itemCount + " ürün"
                                          + (row.note ? ", " + row.note : ""))
        ColumnLayout {
            id: rowColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: NelvoPosApp.spaceLarge
            anchors.rightMargin: NelvoPosApp.spaceLarge
            spacing: NelvoPosApp.spaceTight
            RowLayout {
                Layout.fillWidth: true
                spacing: NelvoPosApp.spaceGap
                PlainLabel {
                    text: row.modelData.time
                    color: NelvoPosApp.onSurface
                    font.pixelSize: NelvoPosApp.typeBodyLarge
                    Accessible.ignored: true
                }
                PlainLabel {
                    Layout.fillWidth: true
                    text: row.modelData.itemCount + " ürün"
                    color: NelvoPosApp.onSurfaceVariant
                    font.pixelSize: NelvoPosApp.typeBody
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                PlainLabel {
                    text: row.modelData.total
                    color: NelvoPosApp.onSurface
                    font.pixelSize: NelvoPosApp.typeSubtitle
                    font.bold: true
                    Accessible.ignored: true
                }
            }
            PlainLabel {
                objectName: "saleNote"
                visible: text !== ""
                Layout.fillWidth: true
                text: row.note
                wrapMode: Text.Wrap
                color: NelvoPosApp.error
                font.pixelSize: NelvoPosApp.typeBody
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: NelvoPosApp.spaceLarge

        PlainLabel {
            Layout.fillWidth: true
            text: "Bekleyen satışlar"
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: NelvoPosApp.typeHeadline
            font.bold: true
            color: NelvoPosApp.onPrimaryContainer
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        PlainLabel {
            objectName: "pendingError"
            visible: sheet.error !== ""
            Layout.fillWidth: true
            text: sheet.error
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: NelvoPosApp.error
            font.weight: Font.DemiBold
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        PlainLabel {
            Layout.fillWidth: true
            text: "Gönderilmeyi bekleyen (" + sheet.queued.length + ")"
            font.pixelSize: NelvoPosApp.typeSubtitle
            font.weight: Font.DemiBold
            color: NelvoPosApp.onSurface
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        PlainLabel {
            Layout.fillWidth: true
            visible: sheet.queued.length === 0
            text: "Bekleyen satış yok. Nakit satışlar bağlantı gelince sırayla gönderilir."
            wrapMode: Text.Wrap
            color: NelvoPosApp.onSurfaceVariant
        }
        ListView {
            objectName: "queuedList"
            visible: sheet.queued.length > 0
            Layout.fillWidth: true
            // A row that does not fit shows in part, so that the list is seen to scroll.
            Layout.preferredHeight: Math.min(contentHeight, sheet.refused.length > 0
                                                             ? NelvoPosApp.saleListHeightSplit
                                                             : NelvoPosApp.saleListHeight)
            clip: true
            spacing: NelvoPosApp.spaceGap
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.queued
            delegate: SaleRow {}
        }

        PlainLabel {
            visible: sheet.refused.length > 0
            Layout.fillWidth: true
            Layout.topMargin: NelvoPosApp.spaceXSmall
            text: "Sunucunun reddettiği (" + sheet.refused.length + ")"
            font.pixelSize: NelvoPosApp.typeSubtitle
            font.weight: Font.DemiBold
            color: NelvoPosApp.error
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        PlainLabel {
            visible: sheet.refused.length > 0
            Layout.fillWidth: true
            text: "Bu satışlar bir daha gönderilmez; tutarları kasadadır."
            wrapMode: Text.Wrap
            color: NelvoPosApp.onSurfaceVariant
        }
        ListView {
            objectName: "refusedList"
            visible: sheet.refused.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, NelvoPosApp.saleListHeightSplit)
            clip: true
            spacing: NelvoPosApp.spaceGap
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.refused
            delegate: SaleRow { refused: true }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: NelvoPosApp.spaceXSmall
            spacing: NelvoPosApp.spaceLarge
            OutlinedButton {
                objectName: "clearRefused"
                visible: sheet.refused.length > 0
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Listeyi temizle"
                Material.foreground: NelvoPosApp.error
                Accessible.name: text
                onClicked: card.askToClear()
            }
            FilledButton {
                objectName: "closePending"
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Kapat"
                Accessible.name: text
                onClicked: PosDialogs.popPosDialog()
            }
        }
    }
}
