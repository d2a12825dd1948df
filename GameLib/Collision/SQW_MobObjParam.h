// What the caller of a movable object's car test knows of one object and one car.
#pragma once

struct SQW_MobObjParam {
    float fSquaredDistance;  // between the car's 2D box centre and the object
    float fMargin;           // the manager's largest object radius
    float fDistX;            // from the object to the car's 2D box centre
    float fDistZ;
    float fPosX;             // the object's position
    float fPosZ;
};
