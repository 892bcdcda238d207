#pragma once

#include "json_literal.h"

#include <QByteArray>
#include <QString>

namespace nelvo::test {

// A canteen's quick-sale list for the sales screen: 12 products in 3 categories, Ayran at its
// minimum stock, two with pictures under `imageBase` (when given).
inline QByteArray salesFavorites(const QString& imageBase = QString()) {
    const QByteArray pic = imageBase.isEmpty() ? QByteArray("null")
                                               : ("'" + imageBase.toUtf8() + "/img/p.png'");
    QByteArray text =
        "{'products':["
        "{'id':1,'name':'Çay','price':5,'stock':120,'min_stock':10,'barcode':'8690000000011',"
        "'category_id':1,'image':IMG},"
        "{'id':2,'name':'Ayran','price':7.5,'stock':8,'min_stock':8,'barcode':'8690000000073',"
        "'category_id':1},"
        "{'id':3,'name':'Kaşarlı Tost','price':35,'stock':40,'min_stock':5,"
        "'barcode':'8690000000134','category_id':2,'image':IMG},"
        "{'id':4,'name':'Simit','price':12.5,'stock':30,'min_stock':5,'barcode':'8690000000196',"
        "'category_id':3},"
        "{'id':5,'name':'Çikolatalı Gofret','price':10,'stock':55,'min_stock':10,"
        "'barcode':'8690000000264','category_id':3},"
        "{'id':6,'name':'Su 500 ml','price':4,'stock':200,'min_stock':20,"
        "'barcode':'8690000000301','category_id':1},"
        "{'id':7,'name':'Sucuklu Tost','price':45,'stock':3,'min_stock':5,"
        "'barcode':'8690000000325','category_id':2},"
        "{'id':8,'name':'Ton Balıklı Sandviç','price':55,'stock':12,'min_stock':4,"
        "'barcode':'8690000000349','category_id':2},"
        "{'id':9,'name':'Portakal Suyu','price':15,'stock':25,'min_stock':5,"
        "'barcode':'8690000000363','category_id':1},"
        "{'id':10,'name':'Poğaça','price':10,'stock':18,'min_stock':6,"
        "'barcode':'8690000000387','category_id':3},"
        "{'id':11,'name':'Muz','price':9,'stock':14,'min_stock':5,'barcode':'8690000000400',"
        "'category_id':3},"
        "{'id':12,'name':'Limonata','price':12,'stock':22,'min_stock':5,"
        "'barcode':'8690000000424','category_id':1}],"
        "'categories':[{'id':1,'name':'İçecekler'},{'id':2,'name':'Tostlar ve Sandviçler'},"
        "{'id':3,'name':'Atıştırmalık'}]}";
    return j(text.replace("IMG", pic).constData());
}

// The return look-up of the card 04A1B2C3: a student with three of today's purchases.
inline QByteArray returnLookup() {
    return j("{'student':{'rfid_uid':'04A1B2C3','name':'Ayşe Yılmaz','class_name':'9-A',"
             "'balance_formatted':'₺202,50'},'items':["
             "{'sale_item_id':1,'product_name':'Ayran','unit_price':7.5,"
             "'remaining_quantity':2,'sold_at':'10:42'},"
             "{'sale_item_id':2,'product_name':'Simit','unit_price':12.5,"
             "'remaining_quantity':1,'sold_at':'10:42'},"
             "{'sale_item_id':3,'product_name':'Çay','unit_price':5,"
             "'remaining_quantity':3,'sold_at':'12:15'}]}");
}

} // namespace nelvo::test
