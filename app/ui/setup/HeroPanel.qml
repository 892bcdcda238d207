import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The introduction beside the setup card on wide windows.
ColumnLayout {
    objectName: "heroPanel"
    spacing: NelvoPosApp.spaceWide

    BrandLogo {
        Layout.preferredHeight: NelvoPosApp.heroLogoHeight
        Layout.preferredWidth: NelvoPosApp.heroLogoHeight * Math.max(1, implicitWidth / Math.max(1, implicitHeight))
        Layout.alignment: Qt.AlignLeft
    }
    PlainLabel {
        Layout.fillWidth: true
        text: "Okul kantin\ndokunmatik POS"
        font.pixelSize: NelvoPosApp.typeHero
        font.weight: Font.ExtraBold
        lineHeight: 0.95
        color: NelvoPosApp.onPrimaryContainer
        wrapMode: Text.WordWrap
    }
    PlainLabel {
        Layout.fillWidth: true
        text: "Size verilen 6 haneli kodu bir kez girmeniz yeterli.\nCihaz tanımlandıktan sonra satış ekranı açılır; kod tekrar istenmez."
        font.pixelSize: NelvoPosApp.typeSubtitle
        color: NelvoPosApp.onSurfaceVariant
        wrapMode: Text.WordWrap
    }
}
