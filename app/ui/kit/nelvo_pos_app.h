#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace nelvo {

// The application object: the application-wide look (title, colour scheme from the brand
// colour, font, touch sizes, locale). QML reads the scheme from the `NelvoPosApp` singleton.
class NelvoPosApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(int minTouchSize READ minTouchSize CONSTANT)
    // The sales screens' palette and metrics.
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor amberContainer READ amberContainer CONSTANT)
    Q_PROPERTY(QColor cashFill READ cashFill CONSTANT)
    Q_PROPERTY(QColor cardFill READ cardFill CONSTANT)
    Q_PROPERTY(QColor onCashFill READ onCashFill CONSTANT)
    Q_PROPERTY(QColor onCardFill READ onCardFill CONSTANT)
    Q_PROPERTY(double subtitleAlpha READ subtitleAlpha CONSTANT)
    Q_PROPERTY(QColor cartTop READ cartTop CONSTANT)
    Q_PROPERTY(QColor cartBottom READ cartBottom CONSTANT)
    Q_PROPERTY(QColor cartLine READ cartLine CONSTANT)
    Q_PROPERTY(QColor onCart READ onCart CONSTANT)
    Q_PROPERTY(QColor onCartMuted READ onCartMuted CONSTANT)
    Q_PROPERTY(QColor successContainer READ successContainer CONSTANT)
    Q_PROPERTY(QColor onSuccessContainer READ onSuccessContainer CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onAmberContainer READ onAmberContainer CONSTANT)
    Q_PROPERTY(QColor placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QColor fieldFill READ fieldFill CONSTANT)
    Q_PROPERTY(QColor selectedFill READ selectedFill CONSTANT)
    Q_PROPERTY(double ringAlpha READ ringAlpha CONSTANT)
    Q_PROPERTY(QColor onCartDiscount READ onCartDiscount CONSTANT)
    Q_PROPERTY(QColor onCartDanger READ onCartDanger CONSTANT)
    Q_PROPERTY(QColor chipFill READ chipFill CONSTANT)
    Q_PROPERTY(QColor chipFillPressed READ chipFillPressed CONSTANT)
    Q_PROPERTY(QColor stripFill READ stripFill CONSTANT)
    Q_PROPERTY(QColor onCartEdge READ onCartEdge CONSTANT)
    Q_PROPERTY(QColor disabledFill READ disabledFill CONSTANT)
    Q_PROPERTY(QColor disabledText READ disabledText CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor tilePressed READ tilePressed CONSTANT)
    Q_PROPERTY(QColor pictureFill READ pictureFill CONSTANT)
    Q_PROPERTY(QColor pictureIcon READ pictureIcon CONSTANT)
    Q_PROPERTY(QColor panelEdge READ panelEdge CONSTANT)
    Q_PROPERTY(QColor pillEdge READ pillEdge CONSTANT)
    Q_PROPERTY(QColor cardEdge READ cardEdge CONSTANT)
    Q_PROPERTY(QColor statEdge READ statEdge CONSTANT)
    Q_PROPERTY(QColor listEdge READ listEdge CONSTANT)
    Q_PROPERTY(QColor rowEdge READ rowEdge CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor disabledEdge READ disabledEdge CONSTANT)
    Q_PROPERTY(QColor disabledFieldEdge READ disabledFieldEdge CONSTANT)
    Q_PROPERTY(QColor disabledInk READ disabledInk CONSTANT)
    Q_PROPERTY(QColor busy READ busy CONSTANT)
    Q_PROPERTY(QColor setupTop READ setupTop CONSTANT)
    Q_PROPERTY(QColor setupMiddle READ setupMiddle CONSTANT)
    Q_PROPERTY(QColor setupBottom READ setupBottom CONSTANT)
    Q_PROPERTY(QColor bannerShadow READ bannerShadow CONSTANT)
    Q_PROPERTY(QColor dialogShadow READ dialogShadow CONSTANT)
    Q_PROPERTY(QColor onCartFill READ onCartFill CONSTANT)
    Q_PROPERTY(QColor onCartDisabled READ onCartDisabled CONSTANT)
    Q_PROPERTY(QColor amberEdge READ amberEdge CONSTANT)
    Q_PROPERTY(QColor errorEdge READ errorEdge CONSTANT)
    Q_PROPERTY(QColor successEdge READ successEdge CONSTANT)
    Q_PROPERTY(QColor primaryPressed READ primaryPressed CONSTANT)
    Q_PROPERTY(int typeCapture READ typeCapture CONSTANT)
    Q_PROPERTY(int typeCaption READ typeCaption CONSTANT)
    Q_PROPERTY(int typeFootnote READ typeFootnote CONSTANT)
    Q_PROPERTY(int typeBody READ typeBody CONSTANT)
    Q_PROPERTY(int typeBodyLarge READ typeBodyLarge CONSTANT)
    Q_PROPERTY(int typeSubtitle READ typeSubtitle CONSTANT)
    Q_PROPERTY(int typeTitleSmall READ typeTitleSmall CONSTANT)
    Q_PROPERTY(int typeTitle READ typeTitle CONSTANT)
    Q_PROPERTY(int typeTitleLarge READ typeTitleLarge CONSTANT)
    Q_PROPERTY(int typeHeadlineSmall READ typeHeadlineSmall CONSTANT)
    Q_PROPERTY(int typeHeadlineMedium READ typeHeadlineMedium CONSTANT)
    Q_PROPERTY(int typeHeadline READ typeHeadline CONSTANT)
    Q_PROPERTY(int typeHeadlineLarge READ typeHeadlineLarge CONSTANT)
    Q_PROPERTY(int typeDisplaySmall READ typeDisplaySmall CONSTANT)
    Q_PROPERTY(int typeDisplay READ typeDisplay CONSTANT)
    Q_PROPERTY(int typeHero READ typeHero CONSTANT)
    Q_PROPERTY(int codeTracking READ codeTracking CONSTANT)
    Q_PROPERTY(int radiusMark READ radiusMark CONSTANT)
    Q_PROPERTY(int radiusHandle READ radiusHandle CONSTANT)
    Q_PROPERTY(int radiusDot READ radiusDot CONSTANT)
    Q_PROPERTY(int radiusStatus READ radiusStatus CONSTANT)
    Q_PROPERTY(int radiusButtonSmall READ radiusButtonSmall CONSTANT)
    Q_PROPERTY(int radiusControl READ radiusControl CONSTANT)
    Q_PROPERTY(int radiusField READ radiusField CONSTANT)
    Q_PROPERTY(int radiusPill READ radiusPill CONSTANT)
    Q_PROPERTY(int radiusDialog READ radiusDialog CONSTANT)
    Q_PROPERTY(int radiusSheet READ radiusSheet CONSTANT)
    Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(int tileRadius READ tileRadius CONSTANT)
    Q_PROPERTY(int spaceHairline READ spaceHairline CONSTANT)
    Q_PROPERTY(int spaceTight READ spaceTight CONSTANT)
    Q_PROPERTY(int spaceNudge READ spaceNudge CONSTANT)
    Q_PROPERTY(int spaceXSmall READ spaceXSmall CONSTANT)
    Q_PROPERTY(int spaceSmall READ spaceSmall CONSTANT)
    Q_PROPERTY(int spaceBannerCompact READ spaceBannerCompact CONSTANT)
    Q_PROPERTY(int spaceGap READ spaceGap CONSTANT)
    Q_PROPERTY(int spaceMedium READ spaceMedium CONSTANT)
    Q_PROPERTY(int spaceLarge READ spaceLarge CONSTANT)
    Q_PROPERTY(int spaceFieldTop READ spaceFieldTop CONSTANT)
    Q_PROPERTY(int spaceXLarge READ spaceXLarge CONSTANT)
    Q_PROPERTY(int spaceSection READ spaceSection CONSTANT)
    Q_PROPERTY(int spaceWide READ spaceWide CONSTANT)
    Q_PROPERTY(int spacePage READ spacePage CONSTANT)
    Q_PROPERTY(int spaceDialogFoot READ spaceDialogFoot CONSTANT)
    Q_PROPERTY(int spaceDialog READ spaceDialog CONSTANT)
    Q_PROPERTY(int spaceSheet READ spaceSheet CONSTANT)
    Q_PROPERTY(int searchIconInset READ searchIconInset CONSTANT)
    Q_PROPERTY(int searchTextInsetCompact READ searchTextInsetCompact CONSTANT)
    Q_PROPERTY(int searchTextInset READ searchTextInset CONSTANT)
    Q_PROPERTY(int touchTarget READ touchTarget CONSTANT)
    Q_PROPERTY(int topBarHeight READ topBarHeight CONSTANT)
    Q_PROPERTY(int logoHeight READ logoHeight CONSTANT)
    Q_PROPERTY(int statusDotSize READ statusDotSize CONSTANT)
    Q_PROPERTY(int pillHeight READ pillHeight CONSTANT)
    Q_PROPERTY(int namePillHeight READ namePillHeight CONSTANT)
    Q_PROPERTY(int headingHeight READ headingHeight CONSTANT)
    Q_PROPERTY(int searchHeight READ searchHeight CONSTANT)
    Q_PROPERTY(int searchHeightCompact READ searchHeightCompact CONSTANT)
    Q_PROPERTY(int chipHeight READ chipHeight CONSTANT)
    Q_PROPERTY(int catalogChipHeight READ catalogChipHeight CONSTANT)
    Q_PROPERTY(int cartWidth READ cartWidth CONSTANT)
    Q_PROPERTY(int cartWidthExpanded READ cartWidthExpanded CONSTANT)
    Q_PROPERTY(int payRowHeight READ payRowHeight CONSTANT)
    Q_PROPERTY(int quantityWidth READ quantityWidth CONSTANT)
    Q_PROPERTY(int flashWidth READ flashWidth CONSTANT)
    Q_PROPERTY(int flashMinHeight READ flashMinHeight CONSTANT)
    Q_PROPERTY(int iconSmall READ iconSmall CONSTANT)
    Q_PROPERTY(int iconMedium READ iconMedium CONSTANT)
    Q_PROPERTY(int iconLarge READ iconLarge CONSTANT)
    Q_PROPERTY(int iconXLarge READ iconXLarge CONSTANT)
    Q_PROPERTY(int badgeSize READ badgeSize CONSTANT)
    Q_PROPERTY(int badgeIconSize READ badgeIconSize CONSTANT)
    Q_PROPERTY(int paySpinnerSize READ paySpinnerSize CONSTANT)
    Q_PROPERTY(int buttonSpinnerSize READ buttonSpinnerSize CONSTANT)
    Q_PROPERTY(int pulseSize READ pulseSize CONSTANT)
    Q_PROPERTY(int pulseSizeCompact READ pulseSizeCompact CONSTANT)
    Q_PROPERTY(int pulseSizeDone READ pulseSizeDone CONSTANT)
    Q_PROPERTY(int dialogWidth READ dialogWidth CONSTANT)
    Q_PROPERTY(int sheetWidth READ sheetWidth CONSTANT)
    Q_PROPERTY(int checkoutSheetWidth READ checkoutSheetWidth CONSTANT)
    Q_PROPERTY(int listSheetWidth READ listSheetWidth CONSTANT)
    Q_PROPERTY(int formSheetWidth READ formSheetWidth CONSTANT)
    Q_PROPERTY(int returnSheetHeight READ returnSheetHeight CONSTANT)
    Q_PROPERTY(int readerChipHeight READ readerChipHeight CONSTANT)
    Q_PROPERTY(int readerDotSize READ readerDotSize CONSTANT)
    Q_PROPERTY(int purchaseListHeight READ purchaseListHeight CONSTANT)
    Q_PROPERTY(int saleListHeight READ saleListHeight CONSTANT)
    Q_PROPERTY(int saleListHeightSplit READ saleListHeightSplit CONSTANT)
    Q_PROPERTY(int studentBadgeSize READ studentBadgeSize CONSTANT)
    Q_PROPERTY(int balanceStripHeight READ balanceStripHeight CONSTANT)
    Q_PROPERTY(int discountFieldHeight READ discountFieldHeight CONSTANT)
    Q_PROPERTY(int catalogSheetWidth READ catalogSheetWidth CONSTANT)
    Q_PROPERTY(int sheetDragHeight READ sheetDragHeight CONSTANT)
    Q_PROPERTY(int handleWidth READ handleWidth CONSTANT)
    Q_PROPERTY(int handleHeight READ handleHeight CONSTANT)
    Q_PROPERTY(int catalogCardHeight READ catalogCardHeight CONSTANT)
    Q_PROPERTY(int fieldHeight READ fieldHeight CONSTANT)
    Q_PROPERTY(int placeListHeight READ placeListHeight CONSTANT)
    Q_PROPERTY(int placeListMinHeight READ placeListMinHeight CONSTANT)
    Q_PROPERTY(int setupRowWidth READ setupRowWidth CONSTANT)
    Q_PROPERTY(int setupCardWidth READ setupCardWidth CONSTANT)
    Q_PROPERTY(int setupLogoHeight READ setupLogoHeight CONSTANT)
    Q_PROPERTY(int heroLogoHeight READ heroLogoHeight CONSTANT)
    Q_PROPERTY(int codeFieldHeight READ codeFieldHeight CONSTANT)
    Q_PROPERTY(int submitHeight READ submitHeight CONSTANT)
    Q_PROPERTY(int problemCardWidth READ problemCardWidth CONSTANT)

public:
    static constexpr QRgb kBrand = 0xFF0F6B4C;
    static constexpr int kMinTouchSize = 48;

    // Sets the process-wide look; call once before any QML is loaded.
    static void applyApplicationLook();
    // The application font: "Segoe UI", with fallbacks where it is not installed.
    static QFont appFont();
    // The colour behind every page.
    static QColor backgroundColor();

    static NelvoPosApp* create(QQmlEngine*, QJSEngine*);

    // The folder of the shipped asset files: data/assets beside the host unless set.
    static QString assetsDir();
    static void setAssetsDir(const QString& dir);
    // A file URL of an asset, by its path inside the asset folder.
    Q_INVOKABLE QUrl asset(const QString& relativePath) const;

    QString title() const { return QStringLiteral("Nelvo POS"); }
    QColor brand() const { return QColor::fromRgba(kBrand); }
    QColor primary() const;
    QColor onPrimary() const;
    QColor primaryContainer() const;
    QColor onPrimaryContainer() const;
    QColor onSurface() const;
    QColor onSurfaceVariant() const;
    QColor outline() const;
    QColor error() const;
    QColor background() const;
    int minTouchSize() const { return kMinTouchSize; }
    QColor success() const { return QColor(0x1E, 0x8E, 0x4E); }
    QColor amber() const { return QColor(0xB2, 0x6A, 0x00); }
    QColor amberContainer() const { return QColor(0xFF, 0xE7, 0xB3); }
    QColor cashFill() const { return QColor(0xFF, 0xB7, 0x4D); }
    QColor cardFill() const { return QColor(0x8E, 0xDB, 0xA8); }
    QColor onCashFill() const { return QColor(0x1D, 0x1B, 0x16); }
    QColor onCardFill() const { return QColor(0x0B, 0x2E, 0x21); }
    // The pay buttons' second line, as a share of their ink.
    double subtitleAlpha() const { return 0.8; }
    QColor cartTop() const { return QColor(0x0F, 0x4D, 0x39); }
    QColor cartBottom() const { return QColor(0x0A, 0x36, 0x28); }
    QColor cartLine() const { return QColor(255, 255, 255, 20); }
    QColor onCart() const { return QColor(0xF1, 0xF8, 0xF4); }
    QColor onCartMuted() const { return QColor(0xB5, 0xD3, 0xC5); }
    QColor successContainer() const { return QColor(0xE7, 0xF5, 0xEC); }
    QColor onSuccessContainer() const { return QColor(0x17, 0x70, 0x3F); }
    QColor errorContainer() const { return QColor(0xFD, 0xEC, 0xEA); }
    QColor onAmberContainer() const { return QColor(0x6B, 0x3F, 0x00); }
    // Hints inside empty fields: read as text, so they keep the text's contrast.
    QColor placeholder() const { return QColor(0x66, 0x71, 0x6B); }
    QColor fieldFill() const { return QColor(0xF6, 0xF9, 0xF7); }
    QColor selectedFill() const { return QColor(0xE6, 0xF4, 0xEC); }
    // The ring of a round icon button, as a share of its ink.
    double ringAlpha() const { return 0.75; }
    QColor onCartDiscount() const { return QColor(0xFF, 0xD5, 0x9E); }
    QColor onCartDanger() const { return QColor(0xFF, 0xB4, 0xA9); }
    QColor chipFill() const { return QColor(0xF1, 0xF5, 0xF2); }
    QColor chipFillPressed() const { return QColor(0xE2, 0xEC, 0xE6); }
    // The light band behind a balance or a reader's state.
    QColor stripFill() const { return QColor(0xEE, 0xF6, 0xF1); }
    // The edge of an outlined button on the cart.
    QColor onCartEdge() const { return QColor(255, 255, 255, 115); }
    QColor disabledFill() const { return QColor(0xDF, 0xE4, 0xE1); }
    QColor disabledText() const { return QColor(0x8A, 0x91, 0x8D); }
    // White: cards, sheets, fields and tiles.
    QColor paper() const { return QColor(Qt::white); }
    QColor tilePressed() const { return QColor(0xEE, 0xF5, 0xF1); }
    // Behind a product without a picture, and its stand-in icon.
    QColor pictureFill() const { return QColor(0xF1, 0xF5, 0xF2); }
    QColor pictureIcon() const { return QColor(0xA7, 0xB8, 0xAE); }
    // The hairlines around what is not pressed: panels, pills, cards, tiles, lists and rows.
    QColor panelEdge() const { return QColor(0xE1, 0xE8, 0xE3); }
    QColor pillEdge() const { return QColor(0xDB, 0xE4, 0xDE); }
    QColor cardEdge() const { return QColor(0xE3, 0xEF, 0xE8); }
    QColor statEdge() const { return QColor(0xDB, 0xE7, 0xDF); }
    QColor listEdge() const { return QColor(0xDF, 0xE5, 0xE1); }
    QColor rowEdge() const { return QColor(0xD3, 0xDD, 0xD7); }
    QColor divider() const { return QColor(0xE3, 0xE8, 0xE5); }
    // Controls that cannot be pressed now.
    QColor disabledEdge() const { return QColor(0xCC, 0xCC, 0xCC); }
    QColor disabledFieldEdge() const { return QColor(0xC3, 0xCB, 0xC6); }
    QColor disabledInk() const { return QColor(0x9A, 0xA3, 0x9E); }
    // A card reading under way.
    QColor busy() const { return QColor(0x00, 0x89, 0x7B); }
    // The setup screen's backdrop, top to bottom.
    QColor setupTop() const { return QColor(0xE8, 0xF5, 0xEE); }
    QColor setupMiddle() const { return QColor(0xF4, 0xFA, 0xF6); }
    QColor setupBottom() const { return QColor(0xD7, 0xEF, 0xE2); }
    QColor bannerShadow() const { return QColor(0, 0, 0, 0x26); }
    QColor dialogShadow() const { return QColor(0, 0, 0, 0x22); }
    // On the cart: the fill of a selected or divided part, and a control that cannot be pressed.
    QColor onCartFill() const { return QColor::fromRgbF(1, 1, 1, 0.16f); }
    QColor onCartDisabled() const { return QColor::fromRgbF(1, 1, 1, 0.35f); }
    // The edges of the tinted banners and notes.
    QColor amberEdge() const { return QColor::fromRgbF(0.7f, 0.42f, 0, 0.35f); }
    QColor errorEdge() const { return QColor::fromRgbF(0.73f, 0.1f, 0.1f, 0.35f); }
    QColor successEdge() const { return QColor::fromRgbF(0.12f, 0.56f, 0.3f, 0.35f); }
    // An outlined button held down.
    QColor primaryPressed() const { return QColor::fromRgbF(0.06f, 0.42f, 0.3f, 0.10f); }
    // `colour` at `alpha` (0..1): the tints made from a control's own ink.
    Q_INVOKABLE static QColor tint(const QColor& colour, double alpha);
    // The type scale, in pixels: captions and footnotes, body text, titles, headlines (sheet
    // titles, totals) and display sizes (the setup screen).
    // The invisible capture fields: their text is never read.
    int typeCapture() const { return 1; }
    int typeCaption() const { return 12; }
    int typeFootnote() const { return 13; }
    int typeBody() const { return 14; }
    int typeBodyLarge() const { return 15; }
    int typeSubtitle() const { return 16; }
    int typeTitleSmall() const { return 17; }
    int typeTitle() const { return 18; }
    int typeTitleLarge() const { return 19; }
    int typeHeadlineSmall() const { return 20; }
    int typeHeadlineMedium() const { return 21; }
    int typeHeadline() const { return 22; }
    int typeHeadlineLarge() const { return 24; }
    int typeDisplaySmall() const { return 26; }
    int typeDisplay() const { return 28; }
    int typeHero() const { return 52; }
    // The letter spacing of the setup code's dots and digits.
    int codeTracking() const { return 10; }
    // Corner radii: marks and handles, dots, buttons and fields, tiles (tileRadius), pills,
    // cards (cardRadius), dialogs and sheets.
    int radiusMark() const { return 2; }
    int radiusHandle() const { return 3; }
    int radiusDot() const { return 5; }
    int radiusStatus() const { return 7; }
    int radiusButtonSmall() const { return 8; }
    int radiusControl() const { return 10; }
    int radiusField() const { return 12; }
    int radiusPill() const { return 16; }
    int radiusDialog() const { return 20; }
    int radiusSheet() const { return 24; }
    int cardRadius() const { return 18; }
    int tileRadius() const { return 14; }
    // Spacing, margins and padding, in pixels: hairlines and tight stacks, the 8-px gap
    // between touch targets, rows and groups, panel and page margins, dialog and sheet padding.
    int spaceHairline() const { return 1; }
    int spaceTight() const { return 2; }
    int spaceNudge() const { return 3; }
    int spaceXSmall() const { return 4; }
    int spaceSmall() const { return 6; }
    int spaceBannerCompact() const { return 7; }
    int spaceGap() const { return 8; }
    int spaceMedium() const { return 10; }
    int spaceLarge() const { return 12; }
    int spaceFieldTop() const { return 13; }
    int spaceXLarge() const { return 14; }
    int spaceSection() const { return 16; }
    int spaceWide() const { return 18; }
    int spacePage() const { return 20; }
    int spaceDialogFoot() const { return 22; }
    int spaceDialog() const { return 24; }
    int spaceSheet() const { return 28; }
    // The search fields' magnifier and the text beside it (the catalog sheet's is narrower).
    int searchIconInset() const { return 13; }
    int searchTextInsetCompact() const { return 40; }
    int searchTextInset() const { return 42; }
    // Control sizes, in pixels. The touch target: the least a control pressed by a finger gets
    // (the round buttons, the top bar's and the cart's text buttons); the kit's filled and
    // outlined buttons grow to minTouchSize.
    int touchTarget() const { return 44; }
    // The top bar: its row, the logo, the connection dot, the status and name pills.
    int topBarHeight() const { return 64; }
    int logoHeight() const { return 56; }
    int statusDotSize() const { return 14; }
    int pillHeight() const { return 32; }
    int namePillHeight() const { return 40; }
    // The quick-sale board's heading and search field, the catalog sheet's shorter one; the
    // category chips (on the quick-sale board the one row under the touch target).
    int headingHeight() const { return 44; }
    int searchHeight() const { return 48; }
    int searchHeightCompact() const { return touchTarget(); }
    int chipHeight() const { return 42; }
    int catalogChipHeight() const { return touchTarget(); }
    // The cart: its width (wider on an expanded window), the pay row, the quantity between
    // minus and plus.
    int cartWidth() const { return 360; }
    int cartWidthExpanded() const { return 420; }
    int payRowHeight() const { return 68; }
    int quantityWidth() const { return 28; }
    // The floating message: at most this wide, at least this tall.
    int flashWidth() const { return 520; }
    int flashMinHeight() const { return 52; }
    // Icons: the short pills', the search fields', the discount button's, and the banner's (the
    // default); the dialog badge and its icon.
    int iconSmall() const { return 18; }
    int iconMedium() const { return 20; }
    int iconLarge() const { return 22; }
    int iconXLarge() const { return 24; }
    int badgeSize() const { return 64; }
    int badgeIconSize() const { return 34; }
    // Busy indicators inside a pay button and inside a filled button.
    int paySpinnerSize() const { return 28; }
    int buttonSpinnerSize() const { return 22; }
    // The reader's pulse; smaller beside the day's purchases and over a saved return.
    int pulseSize() const { return 168; }
    int pulseSizeCompact() const { return 96; }
    int pulseSizeDone() const { return 148; }
    // Dialog widths: notices and questions, the discount and return sheets, the card sheet, the
    // list sheets and the application form; the return sheet's height while lines are chosen.
    int dialogWidth() const { return 400; }
    int sheetWidth() const { return 440; }
    int checkoutSheetWidth() const { return 460; }
    int listSheetWidth() const { return 580; }
    int formSheetWidth() const { return 640; }
    int returnSheetHeight() const { return 620; }
    // Inside the sheets: the reader's status chip and its dot, the lists' heights (a row that
    // does not fit shows in part; the pending sales' two lists share the room), the return
    // sheet's student badge and balance strip, the discount fields.
    int readerChipHeight() const { return 36; }
    int readerDotSize() const { return 10; }
    int purchaseListHeight() const { return 216; }
    int saleListHeight() const { return 320; }
    int saleListHeightSplit() const { return 190; }
    int studentBadgeSize() const { return 44; }
    int balanceStripHeight() const { return 46; }
    int discountFieldHeight() const { return 50; }
    // The catalog sheet: its width, the header a drag down closes it by, the handle on it, and
    // its product cards.
    int catalogSheetWidth() const { return 640; }
    int sheetDragHeight() const { return 72; }
    int handleWidth() const { return 44; }
    int handleHeight() const { return 5; }
    int catalogCardHeight() const { return 210; }
    // The form fields, and the place list below a drop-down: never past the window's bottom,
    // but never shorter than this.
    int fieldHeight() const { return 48; }
    int placeListHeight() const { return 300; }
    int placeListMinHeight() const { return 120; }
    // The setup screen: the wide row and the card, the logos, the code field and the main
    // buttons (also the application form's); the start-up problem's card.
    int setupRowWidth() const { return 1040; }
    int setupCardWidth() const { return 440; }
    int setupLogoHeight() const { return 110; }
    int heroLogoHeight() const { return 140; }
    int codeFieldHeight() const { return 64; }
    int submitHeight() const { return 52; }
    int problemCardWidth() const { return 480; }

    // Every foreground the screens draw on a background, with the contrast it needs: 4.5 for
    // text, 3 for large text and for the edges and fills that make a control stand out.
    struct ColourPair {
        const char* name;
        QColor foreground;
        QColor background;
        double minimum;
    };
    static QList<ColourPair> colourPairs();

private:
    explicit NelvoPosApp(QObject* parent = nullptr);
};

} // namespace nelvo
