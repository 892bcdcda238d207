import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import NelvoPos

// The start-up gate: a progress page while the stored session is restored, then the setup
// screen.
Item {
    id: root
    objectName: "root"

    // True while the stored session is being restored.
    property bool loading: false

    Material.theme: Material.Light
    Material.primary: NelvoPosApp.primary
    Material.accent: NelvoPosApp.primary
    Material.background: NelvoPosApp.background
    Material.foreground: NelvoPosApp.onSurface

    Rectangle {
        anchors.fill: parent
        color: NelvoPosApp.background
    }

    Loader {
        id: page
        anchors.fill: parent
        sourceComponent: root.loading ? progressPage : setupScreen
    }

    Component {
        id: progressPage
        ProgressPage {}
    }

    Component {
        id: setupScreen
        SetupScreen {}
    }
}
