#pragma once

#include "reports/EmployeeScope.h"

#include "reportengine/BandReport.h"
#include "reports/PieChart.h"

#include <QDateTime>
#include <QRectF>

namespace zevra::data {
class Database;
class Dataset;
class QueryObject;
} // namespace zevra::data

// The absence analysis: the hours of all absences of the report period summed
// by reason, drawn as a 3D pie under the report's title and period line.
class TqrAnaliz : public zevra::reports::BandReport
{
    Q_OBJECT
public:
    TqrAnaliz(zevra::data::Database &db, QObject *owner);
    ~TqrAnaliz() override;

    // Closes qReasom, sets the period and opens it again.
    void openFor(const QDateTime &begin, const QDateTime &end, const zevra::reports::EmployeeScope &scope = {});

    // The chart as the rows of qReasom make it now.
    zevra::reports::PieChart chart() const;

    zevra::data::QueryObject *qReasom;
    zevra::reports::Band *TitleBand1;
    zevra::reports::ReportItem *QRLabel1;
    zevra::reports::ReportItem *qlDate;
    // Where QRChart1 prints, in millimetres from the page's top left corner.
    QRectF QRChart1{12.70, 31.75, 186.53, 133.61};

    void qReasomCalcFields(zevra::data::Dataset &dataSet);

protected:
    void finishPage(zevra::reports::LayoutPage &page, int index, int count) override;
};
