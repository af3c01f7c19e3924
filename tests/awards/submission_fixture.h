#pragma once

// The small log the submission list's tests share, core and window alike.
namespace tallyrig::test {

// QS1/QS2: 291 on 20m CW, by LoTW and then by a later card that was submitted for CW;
// QS3/QS4: 230 on 40m SSB, a card submitted as the ADIF item DXCC, then a later QSO
// without a card; QS5/QS6: 100 on 15m FT8, submitted as dxcc_band, then a later card;
// QS7: 339 on 10m CW of 1970, submitted for CW, which takes QSOs from 1975 on; QS8: 1,
// granted everything.
inline constexpr const char* kSubmissionLog =
    "header<EOH>\n"
    "<CALL:3>QS1<DXCC:3>291<BAND:3>20m<MODE:2>CW<QSO_DATE:8:D>20200101<LOTW_QSL_RCVD:1>Y"
    "<CREDIT_GRANTED:10>DXCC_MIXED\n"
    "<CALL:3>QS2<DXCC:3>291<BAND:3>20m<MODE:2>CW<QSO_DATE:8:D>20210101<QSL_RCVD:1>Y"
    "<CREDIT_SUBMITTED:7>DXCC_CW\n"
    "<CALL:3>QS3<DXCC:3>230<BAND:3>40m<MODE:3>SSB<QSO_DATE:8:D>20200101<QSL_RCVD:1>Y"
    "<CREDIT_SUBMITTED:9>DXCC:CARD\n"
    "<CALL:3>QS4<DXCC:3>230<BAND:3>40m<MODE:3>SSB<QSO_DATE:8:D>20230101\n"
    "<CALL:3>QS5<DXCC:3>100<BAND:3>15m<MODE:3>FT8<QSO_DATE:8:D>20200101<TIME_ON:4>1200"
    "<QSL_RCVD:1>Y<CREDIT_SUBMITTED:14>dxcc_band:lotw\n"
    "<CALL:3>QS6<DXCC:3>100<BAND:3>15m<MODE:3>FT8<QSO_DATE:8:D>20200101<TIME_ON:4>1300"
    "<QSL_RCVD:1>Y\n"
    "<CALL:3>QS7<DXCC:3>339<BAND:3>10m<MODE:2>CW<QSO_DATE:8:D>19700101<QSL_RCVD:1>Y"
    "<CREDIT_SUBMITTED:7>DXCC_CW\n"
    "<CALL:3>QS8<DXCC:1>1<BAND:3>20m<MODE:2>CW<QSO_DATE:8:D>20200101<QSL_RCVD:1>Y"
    "<CREDIT_GRANTED:27>DXCC_MIXED,DXCC_CW,DXCC_20m\n";

}  // namespace tallyrig::test
