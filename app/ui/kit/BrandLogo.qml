import QtQuick
import NelvoPos

// The logo; logo.png stands in when logo-mobil.png cannot be loaded.
Image {
    id: logo
    objectName: "brandLogo"
    fillMode: Image.PreserveAspectFit
    asynchronous: false
    source: NelvoPosApp.asset("brand/logo-mobil.png")
    onStatusChanged: {
        if (status === Image.Error && String(source).indexOf("logo-mobil.png") >= 0)
            source = NelvoPosApp.asset("brand/logo.png")
    }
}
