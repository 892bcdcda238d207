import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// The application form of a canteen without an account, and its thank-you view.
PosDialogCard {
    id: card
    objectName: "demoRequestCard"
    maxWidth: NelvoPosApp.formSheetWidth
    padding: NelvoPosApp.spaceDialog

    // Told by the dialog frame when it starts closing.
    readonly property DemoRequestDialog dialog: form
    readonly property real maxContentHeight: (Window.height > 0 ? Window.height : 768) * 0.82
    contentHeight: Math.min(body.implicitHeight, maxContentHeight)

    DemoRequestDialog {
        id: form
        objectName: "demoRequestDialog"
        Component.onCompleted: loadCities()
    }

    Flickable {
        id: scroller
        width: parent.width
        height: card.contentHeight
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: body
            width: scroller.width
            spacing: NelvoPosApp.spaceXLarge

            // The form.
            ColumnLayout {
                visible: !form.done
                Layout.fillWidth: true
                spacing: NelvoPosApp.spaceXLarge

                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: body.width
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: NelvoPosApp.spaceTight
                        PlainLabel { text: "Kantin başvuru formu"; font.pixelSize: NelvoPosApp.typeHeadline; font.bold: true }
                        PlainLabel { text: "Okul yöneticisi veya kantin yetkilisi için."; color: NelvoPosApp.onSurfaceVariant }
                    }
                    ToolButton {
                        objectName: "closeForm"
                        icon.source: "../kit/icons/close.svg"
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.text: "Kapat"
                        ToolTip.delay: 600
                        Accessible.name: "Kapat"
                        onClicked: PosDialogs.popPosDialog()
                    }
                }

                // Invisible to a person; a bot fills it.
                TextInput {
                    objectName: "trapField"
                    Layout.preferredHeight: 0
                    opacity: 0
                    activeFocusOnTab: false
                    onTextChanged: form.website = text
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: card.width >= 520 ? 2 : 1
                    columnSpacing: NelvoPosApp.spaceXLarge
                    rowSpacing: NelvoPosApp.spaceMedium

                    FormField {
                        objectName: "schoolField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Okul adı *"
                        hint: "Örn: Velmora Ortaokulu"
                        problem: form.fieldErrors.schoolName || ""
                        onEdited: form.schoolName = text
                    }
                    FormField {
                        objectName: "canteenField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Kantin adı"
                        hint: "Varsa işletme adı"
                        onEdited: form.canteenName = text
                    }
                    FormField {
                        objectName: "contactField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Yetkili adı *"
                        problem: form.fieldErrors.contactName || ""
                        onEdited: form.contactName = text
                    }
                    // The phone: "+90", a divider, then the ten digits.
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        spacing: NelvoPosApp.spaceXSmall
                        PlainLabel { text: "Telefon *"; font.pixelSize: NelvoPosApp.typeFootnote; font.weight: Font.DemiBold; color: NelvoPosApp.onSurfaceVariant }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: NelvoPosApp.fieldHeight
                            radius: NelvoPosApp.radiusControl
                            border.width: phoneInput.activeFocus ? 2 : 1
                            border.color: (form.fieldErrors.phone || "") !== "" ? NelvoPosApp.error
                                          : phoneInput.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: NelvoPosApp.spaceLarge
                                anchors.rightMargin: NelvoPosApp.spaceLarge
                                spacing: NelvoPosApp.spaceMedium
                                PlainLabel {
                                    Layout.fillHeight: true
                                    verticalAlignment: Text.AlignVCenter
                                    text: "+90"
                                    font.pixelSize: NelvoPosApp.typeBodyLarge
                                    font.weight: Font.DemiBold
                                }
                                Rectangle { Layout.preferredWidth: 1; Layout.fillHeight: true; Layout.topMargin: NelvoPosApp.spaceMedium; Layout.bottomMargin: NelvoPosApp.spaceMedium; color: NelvoPosApp.outline }
                                TextField {
                                    id: phoneInput
                                    objectName: "phoneInput"
                                    Layout.fillWidth: true
                                    Layout.fillHeight: true
                                    // On the same line as "+90".
                                    verticalAlignment: TextInput.AlignVCenter
                                    topPadding: 0
                                    bottomPadding: 0
                                    leftPadding: 0
                                    font.pixelSize: NelvoPosApp.typeBodyLarge
                                    placeholderText: "5xx xxx xx xx"
                                    placeholderTextColor: NelvoPosApp.placeholder
                                    inputMethodHints: Qt.ImhDialableCharactersOnly
                                    background: null
                                    topInset: 0
                                    bottomInset: 0
                                    property string previous: ""
                                    onTextEdited: {
                                        const filtered = form.filterPhone(previous, text)
                                        if (filtered !== text) {
                                            text = filtered
                                            cursorPosition = text.length
                                        }
                                        previous = text
                                        form.phone = text
                                    }
                                }
                            }
                        }
                        PlainLabel {
                            objectName: "phoneError"
                            visible: (form.fieldErrors.phone || "") !== ""
                            text: form.fieldErrors.phone || ""
                            color: NelvoPosApp.error
                            font.pixelSize: NelvoPosApp.typeCaption
                        }
                    }
                    PlacePicker {
                        objectName: "cityPicker"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "İl *"
                        box.objectName: "cityBox"
                        box.enabled: !form.loadingCities
                        model: form.cities
                        currentIndex: form.cities.indexOf(form.city)
                        displayText: form.city !== "" ? form.city
                                     : form.loadingCities ? "Yükleniyor…" : "İl seçin"
                        problem: form.fieldErrors.city || ""
                        onActivated: index => form.city = form.cities[index]
                    }
                    PlacePicker {
                        objectName: "districtPicker"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "İlçe *"
                        box.objectName: "districtBox"
                        box.enabled: form.city !== ""
                        model: form.districts
                        currentIndex: form.districts.indexOf(form.district)
                        displayText: form.district !== "" ? form.district
                                     : form.city !== "" ? "İlçe seçin" : "Önce il seçin"
                        problem: form.fieldErrors.district || ""
                        onActivated: index => form.district = form.districts[index]
                    }
                }

                FormField {
                    objectName: "studentCountField"
                    Layout.fillWidth: true
                    label: "Öğrenci sayısı (yaklaşık)"
                    inputMethodHints: Qt.ImhDigitsOnly
                    onEdited: {
                        const digits = form.digitsOnly(text)
                        if (digits !== text)
                            input.text = digits
                        form.studentCount = digits
                    }
                }
                FormField {
                    objectName: "messageField"
                    Layout.fillWidth: true
                    label: "Notunuz"
                    hint: "RFID, şube sayısı, mevcut sistem vb."
                    lines: 3
                    onEdited: form.message = text
                }
                PlainLabel {
                    objectName: "formError"
                    Layout.fillWidth: true
                    visible: form.error !== ""
                    text: form.error
                    color: NelvoPosApp.error
                    wrapMode: Text.WordWrap
                }
                FilledButton {
                    objectName: "sendForm"
                    Layout.fillWidth: true
                    Layout.preferredHeight: NelvoPosApp.submitHeight
                    enabled: !form.loadingCities && !form.submitting
                    opacity: enabled ? 1 : 0.6
                    text: form.submitting ? "" : "Başvuruyu gönder"
                    onClicked: form.submit()
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: NelvoPosApp.buttonSpinnerSize
                        height: NelvoPosApp.buttonSpinnerSize
                        visible: form.submitting
                        running: visible
                    }
                }
            }

            // The thank-you view.
            ColumnLayout {
                objectName: "thankYou"
                visible: form.done
                Layout.fillWidth: true
                spacing: NelvoPosApp.spaceXLarge
                // The kit's badge, in the brand green.
                DialogBadge {
                    Layout.alignment: Qt.AlignHCenter
                    icon: "check"
                    tint: NelvoPosApp.primary
                }
                PlainLabel { Layout.alignment: Qt.AlignHCenter; text: "Başvurunuz alındı"; font.pixelSize: NelvoPosApp.typeHeadline; font.bold: true }
                PlainLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: NelvoPosApp.onSurfaceVariant
                    text: "En kısa sürede sizinle iletişime geçeceğiz. Kurulum kodu tanımlandığında bu ekrandan cihazı açabilirsiniz."
                }
                FilledButton {
                    objectName: "thanksOk"
                    Layout.fillWidth: true
                    text: "Tamam"
                    onClicked: PosDialogs.popPosDialog()
                }
            }
        }
    }
}
