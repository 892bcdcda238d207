import QtQuick
import QtQuick.Controls
import NelvoPos

// A centred text that cross-fades over 250 ms when its `key` changes.
Item {
    id: fading
    property string text
    property string key
    property color color: NelvoPosApp.onSurface
    property int pixelSize: NelvoPosApp.typeBodyLarge
    property bool bold: false

    implicitHeight: Math.max(front.implicitHeight, back.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    property bool showingFront: true
    // Not bound: a label keeps its text while it fades out.
    Component.onCompleted: front.text = fading.text
    // A new key: the other label takes the text and fades in while this one fades out.
    onKeyChanged: {
        (showingFront ? back : front).text = fading.text
        showingFront = !showingFront
    }
    // The key and the text may change in either order: the shown label catches up after both.
    onTextChanged: Qt.callLater(fading.syncText)
    function syncText() {
        (showingFront ? front : back).text = fading.text
    }

    PlainLabel {
        id: front
        objectName: "fadingText"
        width: parent.width
        opacity: fading.showingFront ? 1 : 0
        visible: opacity > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: fading.color
        font.pixelSize: fading.pixelSize
        font.bold: fading.bold
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Accessible.ignored: true
    }
    PlainLabel {
        id: back
        objectName: "fadingText"
        width: parent.width
        opacity: fading.showingFront ? 0 : 1
        visible: opacity > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: fading.color
        font.pixelSize: fading.pixelSize
        font.bold: fading.bold
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Accessible.ignored: true
    }
}
