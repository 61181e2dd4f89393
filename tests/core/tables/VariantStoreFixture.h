/*
 * Writes settings with a variant section, opens a table store from that section and creates its
 * directory, so that a test starts with a usable store and no tables in it.
 */
#pragma once
#include "core/base/IniFile.h"
#include "common/CoreTestUtil.h"
#include "core/tables/TableStore.h"

#include <memory>

// A data directory whose variant store, "Варианты/*.var", is open and made.
class VariantStoreFixture : public DataDirFixture {
protected:
    void SetUp() override
    {
        DataDirFixture::SetUp();
        WriteSettings(QStringLiteral("[Варианты]\r\nExt=var\r\nDir=Варианты\r\n"));
        Ini = std::make_unique<TIniFile>(IniPath);
        Store.Open(Ini.get(), AppDirPath, QStringLiteral("Варианты"));
        ASSERT_TRUE(Store.MakeDir());
    }

    std::unique_ptr<TIniFile> Ini;
    TTableStore Store;
};
