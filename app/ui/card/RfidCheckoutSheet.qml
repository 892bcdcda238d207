import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The card checkout sheet: waits for the student's card, charges the cart, shows the outcome.
// Its state is RfidCheckoutDialog; this card draws it and forwards the readings.
PosDialogCard {
    id: card
    objectName: "rfidCheckoutSheet"

    property PosState posState
    readonly property alias dialog: dialog
    // A sale of unknown outcome is checked before anything else can happen.
    readonly property bool holdOpen: dialog.phase === RfidCheckoutDialog.Unknown
                                     && dialog.check === RfidCheckoutDialog.Checking

    maxWidth: NelvoPosApp.checkoutSheetWidth
    leftPadding: NelvoPosApp.spaceSheet
    topPadding: NelvoPosApp.spaceSheet
    rightPadding: NelvoPosApp.spaceSheet
    bottomPadding: NelvoPosApp.spaceDialogFoot

    RfidCheckoutDialog {
        id: dialog
        posState: card.posState
        onCaptureResetRequested: {
            capture.clear()
            capture.forceActiveFocus()
        }
        onCloseRequested: PosDialogs.popPosDialog()
    }
    Component.onDestruction: dialog.close()
    Component.onCompleted: Frames.afterFrame(card, () => capture.forceActiveFocus())

    ColumnLayout {
        width: parent.width
        spacing: NelvoPosApp.spaceLarge

        RfidPulse {
            Layout.alignment: Qt.AlignHCenter
            // Smaller while the day's purchases need the room.
            size: dialog.phase === RfidCheckoutDialog.Unknown ? NelvoPosApp.pulseSizeCompact
                                                              : NelvoPosApp.pulseSize
            pulseState: dialog.pulseState
        }
        FadingLabel {
            objectName: "checkoutTitle"
            Layout.fillWidth: true
            text: dialog.title
            key: dialog.titleKey
            pixelSize: NelvoPosApp.typeHeadline
            bold: true
            color: NelvoPosApp.onSurface
        }
        FadingLabel {
            objectName: "checkoutSubtitle"
            Layout.fillWidth: true
            text: dialog.subtitle
            key: dialog.subtitleKey
            color: dialog.phase === RfidCheckoutDialog.Failed ? NelvoPosApp.error : NelvoPosApp.onSurfaceVariant
        }

        Rectangle {
            objectName: "readerChip"
            visible: dialog.phase === RfidCheckoutDialog.Waiting
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: chipRow.implicitWidth + 28
            implicitHeight: NelvoPosApp.readerChipHeight
            radius: NelvoPosApp.cardRadius
            color: NelvoPosApp.stripFill
            Accessible.role: Accessible.StaticText
            Accessible.name: dialog.statusText
            RowLayout {
                id: chipRow
                anchors.centerIn: parent
                spacing: NelvoPosApp.spaceGap
                Rectangle {
                    implicitWidth: NelvoPosApp.readerDotSize
                    implicitHeight: NelvoPosApp.readerDotSize
                    radius: NelvoPosApp.radiusDot
                    color: dialog.processing ? NelvoPosApp.busy : NelvoPosApp.success
                }
                PlainLabel {
                    objectName: "readerStatus"
                    text: dialog.statusText
                    font.pixelSize: NelvoPosApp.typeBody
                    font.weight: Font.DemiBold
                    color: NelvoPosApp.onSurface
                    Accessible.ignored: true
                }
            }
        }
        RfidCaptureField {
            id: capture
            objectName: "cardCapture"
            visible: dialog.phase === RfidCheckoutDialog.Waiting
            autofocus: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 1
            Accessible.name: "Kart okuyucu"
            onSubmitted: text => dialog.submit(text)
        }

        RowLayout {
            visible: dialog.phase === RfidCheckoutDialog.Succeeded
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge
            StatTile {
                objectName: "spentTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Harcanan"
                value: dialog.spentText
            }
            StatTile {
                objectName: "balanceTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Kalan"
                value: dialog.balanceText
            }
        }

        // After an unknown outcome: the student's card purchases of today, newest first, the
        // cart's products marked, so that the cashier sees whether this sale went through.
        ListView {
            id: purchaseList
            objectName: "purchaseList"
            visible: dialog.phase === RfidCheckoutDialog.Unknown && count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, NelvoPosApp.purchaseListHeight)
            clip: true
            spacing: NelvoPosApp.spaceXSmall
            model: dialog.purchases
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: "Bugünkü kart alışverişleri"
            delegate: Rectangle {
                id: purchase
                required property var modelData
                required property int index
                readonly property bool inCart: modelData.inCart
                width: purchaseList.width
                implicitHeight: purchaseRow.implicitHeight + 2 * NelvoPosApp.spaceMedium
                radius: NelvoPosApp.radiusControl
                color: inCart ? NelvoPosApp.amberContainer : NelvoPosApp.stripFill
                border.width: 1
                border.color: inCart ? NelvoPosApp.amberEdge : NelvoPosApp.rowEdge
                // Rows scrolled out of the list are not reported as shown.
                visible: y + height > purchaseList.contentY &&
                         y < purchaseList.contentY + purchaseList.height
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.name + ", " + modelData.detail +
                                 (inCart ? ", sepetteki ürün" : "")
                RowLayout {
                    id: purchaseRow
                    anchors.fill: parent
                    anchors.leftMargin: NelvoPosApp.spaceLarge
                    anchors.rightMargin: NelvoPosApp.spaceLarge
                    spacing: NelvoPosApp.spaceGap
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        PlainLabel {
                            Layout.fillWidth: true
                            text: purchase.modelData.name
                            elide: Text.ElideRight
                            font.pixelSize: NelvoPosApp.typeBody
                            font.bold: true
                            color: NelvoPosApp.onSurface
                            Accessible.ignored: true
                        }
                        PlainLabel {
                            Layout.fillWidth: true
                            text: purchase.modelData.detail
                            font.pixelSize: NelvoPosApp.typeFootnote
                            color: NelvoPosApp.onSurfaceVariant
                            Accessible.ignored: true
                        }
                    }
                    PlainLabel {
                        visible: purchase.inCart
                        text: "Sepette"
                        font.pixelSize: NelvoPosApp.typeFootnote
                        font.weight: Font.DemiBold
                        color: NelvoPosApp.onAmberContainer
                        Accessible.ignored: true
                    }
                }
            }
        }
        RowLayout {
            objectName: "unknownActions"
            visible: dialog.phase === RfidCheckoutDialog.Unknown
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge
            OutlinedButton {
                objectName: "checkoutChargeAgain"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Yine de tekrar çek"
                focusPolicy: Qt.NoFocus
                enabled: dialog.canDecide
                Accessible.name: text
                onClicked: dialog.chargeAgain()
            }
            FilledButton {
                objectName: "checkoutWasCharged"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Satış yapılmış"
                focusPolicy: Qt.NoFocus
                enabled: dialog.canDecide
                Accessible.name: text
                onClicked: dialog.confirmCharged()
            }
        }

        OutlinedButton {
            objectName: "checkoutCancel"
            visible: dialog.phase === RfidCheckoutDialog.Waiting
            Layout.fillWidth: true
            text: "İptal"
            focusPolicy: Qt.NoFocus
            enabled: !dialog.processing
            Accessible.name: text
            onClicked: PosDialogs.popPosDialog()
        }
        FilledButton {
            objectName: "checkoutDone"
            visible: dialog.phase === RfidCheckoutDialog.Succeeded
            Layout.fillWidth: true
            text: "Tamam"
            focusPolicy: Qt.NoFocus
            Accessible.name: text
            onClicked: PosDialogs.popPosDialog()
        }
        RowLayout {
            visible: dialog.phase === RfidCheckoutDialog.Failed
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge
            OutlinedButton {
                objectName: "checkoutRetry"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Tekrar Dene"
                focusPolicy: Qt.NoFocus
                Accessible.name: text
                onClicked: dialog.retry()
            }
            FilledButton {
                objectName: "checkoutClose"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Kapat"
                focusPolicy: Qt.NoFocus
                Accessible.name: text
                onClicked: PosDialogs.popPosDialog()
            }
        }
    }
}
