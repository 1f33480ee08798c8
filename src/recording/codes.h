#pragma once

#include "data/DataSource.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfCodes;
}

namespace zevra::data {
class Database;
class Dataset;
}

// The codes of timesheet form П-5 and the code of each absence reason. The
// codes are the enterprise's to add to; the reasons without a code are listed
// apart, since the timesheet form needs one for each and none is guessed.
// Each group of codes says how the form counts its hours on a day (an
// absence out of the norm, overtime on top of it, a business trip as the
// day's hours...): the clerk sees and may change it.
class TfCodes : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfCodes(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfCodes() override;

    zevra::data::TableObject tGroups;
    zevra::data::DataSource dsGroups;
    zevra::data::QueryObject qCounts; // the ways a group counts its hours
    zevra::data::TableObject tCodes;
    zevra::data::DataSource dsCodes;
    zevra::data::TableObject tReasons;
    zevra::data::TableObject tReasonCodes;
    zevra::data::DataSource dsReasonCodes;
    zevra::data::QueryObject qUnmapped;
    zevra::data::DataSource dsUnmapped;

    // The grids, for the tests that drive them.
    zevra::widgets::DataGrid *codesGrid() const;
    zevra::widgets::DataGrid *groupsGrid() const;
    zevra::widgets::DataGrid *reasonCodesGrid() const;
    zevra::widgets::DataGrid *unmappedGrid() const;

private:
    void declareData();
    void tReasonCodesBeforePost(zevra::data::Dataset &dataset);

    std::unique_ptr<Ui::TfCodes> ui;
};
