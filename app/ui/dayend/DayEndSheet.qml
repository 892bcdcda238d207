pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// "Gün sonu": what the till took since the last close, the drawer counted against it, the close
// and the export. Its state is DayEndDialog; this card draws it and forwards the taps.
PosDialogCard {
    id: card
    objectName: "dayEndSheet"

    property PosState posState
    readonly property alias dialog: dialog
    readonly property alias countedField: countedField

    maxWidth: NelvoPosApp.listSheetWidth
    // The buttons stay in sight; the figures scroll above them on a short window.
    contentHeight: title.implicitHeight + body.implicitHeight + footer.implicitHeight
                   + 2 * NelvoPosApp.spaceLarge
    readonly property bool narrow: width < NelvoPosApp.sheetWidth

    DayEndDialog {
        id: dialog
        posState: card.posState
    }

    Component.onCompleted: Frames.afterFrame(card, () => {
        if (dialog.readable)
            countedField.forceActiveFocus()
    })

    // The close is never changed afterwards: it takes a tap on the question, never the Enter
    // that ends a card reader's or a scanner's reading.
    function askToClose() {
        if (!dialog.beginClose())
            return
        PosDialogs.showPosConfirmDialog(card, "Gün kapatılsın mı?", dialog.closeQuestion,
                                        "Evet, günü kapat", true, answer => {
            if (answer)
                dialog.confirmClose()
            else
                dialog.cancelClose()
        })
    }

    component FigureRow: RowLayout {
        id: figure
        required property var modelData
        readonly property bool sub: modelData.tone === "muted" || modelData.tone === "error"
        Layout.fillWidth: true
        Layout.leftMargin: sub ? NelvoPosApp.spaceXLarge : 0
        spacing: NelvoPosApp.spaceGap
        Accessible.role: Accessible.StaticText
        Accessible.name: modelData.label + ": " + modelData.count + " adet, " + modelData.amount
        PlainLabel {
            Layout.fillWidth: true
            text: figure.modelData.label
            elide: Text.ElideRight
            font.pixelSize: figure.sub ? NelvoPosApp.typeBody : NelvoPosApp.typeBodyLarge
            font.weight: figure.sub ? Font.Normal : Font.DemiBold
            color: figure.modelData.tone === "error" ? NelvoPosApp.error
                 : figure.sub ? NelvoPosApp.onSurfaceVariant : NelvoPosApp.onSurface
            Accessible.ignored: true
        }
        PlainLabel {
            text: figure.modelData.count + " adet"
            font.pixelSize: NelvoPosApp.typeBody
            color: figure.modelData.tone === "error" ? NelvoPosApp.error
                                                     : NelvoPosApp.onSurfaceVariant
            Accessible.ignored: true
        }
        PlainLabel {
            Layout.minimumWidth: 96
            horizontalAlignment: Text.AlignRight
            text: figure.modelData.amount
            font.pixelSize: figure.sub ? NelvoPosApp.typeBody : NelvoPosApp.typeBodyLarge
            font.weight: figure.sub ? Font.Normal : Font.DemiBold
            color: figure.modelData.tone === "error" ? NelvoPosApp.error : NelvoPosApp.onSurface
            Accessible.ignored: true
        }
    }

    component Notice: Rectangle {
        id: notice
        property string text
        property color ink: NelvoPosApp.error
        property color fill: NelvoPosApp.errorContainer
        visible: text !== ""
        Layout.fillWidth: true
        implicitHeight: noticeText.implicitHeight + 2 * NelvoPosApp.spaceMedium
        radius: NelvoPosApp.radiusControl
        color: fill
        border.width: 1
        border.color: NelvoPosApp.tint(ink, 0.3)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        PlainLabel {
            id: noticeText
            anchors.fill: parent
            anchors.margins: NelvoPosApp.spaceMedium
            text: notice.text
            wrapMode: Text.Wrap
            color: notice.ink
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }

    ColumnLayout {
        width: parent.width
        height: parent.height
        spacing: NelvoPosApp.spaceLarge

        PlainLabel {
            id: title
            Layout.fillWidth: true
            text: dialog.phase === DayEndDialog.Closed ? "Gün kapatıldı" : "Gün sonu"
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: NelvoPosApp.typeHeadline
            font.bold: true
            color: NelvoPosApp.onPrimaryContainer
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Flickable {
            id: scroller
            objectName: "dayEndScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: body
                width: scroller.width
                spacing: NelvoPosApp.spaceMedium

                PlainLabel {
                    objectName: "dayEndSince"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: dialog.sinceText
                    horizontalAlignment: Text.AlignHCenter
                    color: NelvoPosApp.onSurfaceVariant
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Notice {
                    objectName: "dayEndError"
                    text: dialog.error
                }

                ColumnLayout {
                    objectName: "dayEndFigures"
                    visible: dialog.readable
                    Layout.fillWidth: true
                    spacing: NelvoPosApp.spaceTight
                    Repeater {
                        model: dialog.rows
                        delegate: FigureRow {}
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: NelvoPosApp.spaceXSmall
                        implicitHeight: 1
                        color: NelvoPosApp.divider
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Açılış kasası: " + dialog.openingFloatText
                        PlainLabel {
                            Layout.fillWidth: true
                            text: "Açılış kasası"
                            color: NelvoPosApp.onSurfaceVariant
                            Accessible.ignored: true
                        }
                        PlainLabel {
                            text: dialog.openingFloatText
                            color: NelvoPosApp.onSurface
                            Accessible.ignored: true
                        }
                    }
                    RowLayout {
                        objectName: "dayEndExpected"
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Kasada olması gereken nakit: " + dialog.expectedText
                        PlainLabel {
                            Layout.fillWidth: true
                            text: "Kasada olması gereken nakit"
                            wrapMode: Text.Wrap
                            font.pixelSize: NelvoPosApp.typeSubtitle
                            font.bold: true
                            color: NelvoPosApp.onSurface
                            Accessible.ignored: true
                        }
                        PlainLabel {
                            text: dialog.expectedText
                            font.pixelSize: NelvoPosApp.typeSubtitle
                            font.bold: true
                            color: NelvoPosApp.primary
                            Accessible.ignored: true
                        }
                    }
                }

                PlainLabel {
                    visible: dialog.readable && dialog.phase === DayEndDialog.Open
                    Layout.topMargin: NelvoPosApp.spaceXSmall
                    text: "Sayılan nakit"
                    font.weight: Font.DemiBold
                }
                AmountField {
                    id: countedField
                    objectName: "dayEndCounted"
                    visible: dialog.readable && dialog.phase === DayEndDialog.Open
                    text: dialog.counted
                    placeholderText: "Kasadaki parayı sayıp yazın"
                    Accessible.name: "Sayılan nakit"
                    onTextChanged: dialog.counted = text
                    onAccepted: nextFloatField.forceActiveFocus()
                }
                PlainLabel {
                    objectName: "dayEndCountedError"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: dialog.countedError
                    wrapMode: Text.Wrap
                    color: NelvoPosApp.error
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Rectangle {
                    id: differenceBox
                    objectName: "dayEndDifference"
                    visible: dialog.difference !== DayEndDialog.NotCounted
                    readonly property color ink: dialog.difference === DayEndDialog.Matches
                                                 ? NelvoPosApp.onSuccessContainer
                                                 : dialog.difference === DayEndDialog.Over
                                                   ? NelvoPosApp.onAmberContainer
                                                   : NelvoPosApp.error
                    Layout.fillWidth: true
                    implicitHeight: differenceRow.implicitHeight + 2 * NelvoPosApp.spaceMedium
                    radius: NelvoPosApp.radiusControl
                    color: dialog.difference === DayEndDialog.Matches
                           ? NelvoPosApp.successContainer
                           : dialog.difference === DayEndDialog.Over ? NelvoPosApp.amberContainer
                                                                     : NelvoPosApp.errorContainer
                    border.width: 1
                    border.color: NelvoPosApp.tint(ink, 0.3)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Sayılan " + dialog.countedText + ": " + dialog.differenceText
                    RowLayout {
                        id: differenceRow
                        anchors.fill: parent
                        anchors.margins: NelvoPosApp.spaceMedium
                        PlainLabel {
                            Layout.fillWidth: true
                            text: "Sayılan " + dialog.countedText
                            elide: Text.ElideRight
                            color: differenceBox.ink
                            Accessible.ignored: true
                        }
                        PlainLabel {
                            objectName: "dayEndDifferenceText"
                            text: dialog.differenceText
                            font.pixelSize: NelvoPosApp.typeSubtitle
                            font.bold: true
                            color: differenceBox.ink
                            Accessible.ignored: true
                        }
                    }
                }

                PlainLabel {
                    visible: dialog.readable && dialog.phase === DayEndDialog.Open
                    Layout.topMargin: NelvoPosApp.spaceXSmall
                    text: "Yeni günün açılış kasası (₺)"
                    font.weight: Font.DemiBold
                }
                AmountField {
                    id: nextFloatField
                    objectName: "dayEndNextFloat"
                    visible: dialog.readable && dialog.phase === DayEndDialog.Open
                    text: dialog.nextFloat
                    placeholderText: "Örn: 100"
                    Accessible.name: "Yeni günün açılış kasası"
                    onTextChanged: dialog.nextFloat = text
                }
                PlainLabel {
                    objectName: "dayEndNextFloatError"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: dialog.nextFloatError
                    wrapMode: Text.Wrap
                    color: NelvoPosApp.error
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }

                Notice {
                    objectName: "dayEndClosed"
                    text: dialog.phase === DayEndDialog.Closed ? dialog.closedText : ""
                    ink: NelvoPosApp.onSuccessContainer
                    fill: NelvoPosApp.successContainer
                }
                PlainLabel {
                    objectName: "dayEndExport"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: dialog.exportMessage
                    wrapMode: Text.WrapAnywhere
                    color: dialog.exportFailed ? NelvoPosApp.error : NelvoPosApp.onSurface
                    font.weight: Font.DemiBold
                    Accessible.role: dialog.exportFailed ? Accessible.AlertMessage
                                                         : Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        GridLayout {
            id: footer
            Layout.fillWidth: true
            columns: card.narrow || !dialog.readable ? 1
                     : dialog.phase === DayEndDialog.Open ? 3 : 2
            columnSpacing: NelvoPosApp.spaceLarge
            rowSpacing: NelvoPosApp.spaceGap

            OutlinedButton {
                objectName: "dayEndExportButton"
                visible: dialog.readable
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Dışa aktar"
                onClicked: dialog.exportCsv()
            }
            FilledButton {
                objectName: "dayEndClose"
                visible: dialog.readable && dialog.phase === DayEndDialog.Open
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Günü kapat"
                onClicked: card.askToClose()
            }
            OutlinedButton {
                objectName: "dayEndDone"
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: dialog.phase === DayEndDialog.Closed ? "Tamam" : "Kapat"
                onClicked: PosDialogs.popPosDialog()
            }
        }
    }
}
