#include "ModelContract.h"

#include "widgets/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QIdentityProxyModel>

namespace zevra::test {

namespace {

class ReadingProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    bool canFetchMore(const QModelIndex &) const override { return false; }
    void fetchMore(const QModelIndex &) override {}
};

} // namespace

void checkModelContract(QAbstractItemModel *model)
{
    auto *proxy = new ReadingProxy(model);
    proxy->setSourceModel(model);
    new QAbstractItemModelTester(proxy, QAbstractItemModelTester::FailureReportingMode::QtTest, proxy);
}

void checkModelContracts(QObject *root)
{
    for (widgets::DatasetModel *model : root->findChildren<widgets::DatasetModel *>())
        checkModelContract(model);
}

} // namespace zevra::test
