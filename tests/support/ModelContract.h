#pragma once

class QAbstractItemModel;
class QObject;

namespace zevra::test {

// Qt's QAbstractItemModelTester over a model for as long as it lives, or over
// the model of every data-aware grid under `root`: a change made before it is
// announced, a row count that does not add up after an insert or a removal, an
// index or a parent that is not what it was, fails the running test where it
// happens. The tester reads through a proxy that never fetches: what a view
// fetches, and when, is what the fetch-on-demand tests assert.
void checkModelContract(QAbstractItemModel *model);
void checkModelContracts(QObject *root);

} // namespace zevra::test
